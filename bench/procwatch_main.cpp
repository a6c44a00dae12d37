// bench-procwatch: runs a command (Terraform) and watches, from outside, the
// plugin processes it starts: their CPU time and their peak memory (VmHWM),
// sampled from /proc while they live.
//
//   bench-procwatch --report FILE [--name EXECUTABLE] [--interval-ms N] -- COMMAND...
//
// Writes "key=value" lines to FILE: wall_s, exit, total_cpu_s (the command
// and every process it reaped), command_cpu_s (the command's own threads
// alone: Terraform's work without its plugins'), plugins (processes seen),
// plugin_cpu_s (the processes the command reaped: Terraform starts no others
// than its plugins), plugin_vmhwm_kb (the largest VmHWM of one plugin), plugin_rssanon_kb (the
// largest anonymous resident memory sampled: the plugin's own heap and
// stacks, without the pages of its executable and shared libraries), and
// plugin_threads (the most threads one plugin had when sampled). The command's own
// output passes through. Exits with the command's exit status.
//
// CPU times are the kernel's, read from the command's zombie before it is
// reaped; VmHWM is a high-water mark sampled every interval and loses
// nothing but a rise in a plugin's last interval.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"

namespace {

struct Options {
  std::string reportPath;
  std::string name = "terraform-provider-ruvo";
  int intervalMs = 5;
  std::vector<std::string> command;
};

struct PluginSample {
  long vmhwmKB = 0;
  long rssAnonKB = 0;
  long threads = 0;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (i + 1 >= argc) return false;
    if (arg == "--report") {
      options.reportPath = argv[++i];
    } else if (arg == "--name") {
      options.name = argv[++i];
    } else if (arg == "--interval-ms") {
      options.intervalMs = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  for (++i; i < argc; ++i) options.command.emplace_back(argv[i]);
  return !options.reportPath.empty() && !options.command.empty() && options.intervalMs > 0;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Direct children of every thread of `pid`.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> children;
  const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (dir == nullptr) return children;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::istringstream list(ReadWhole(taskDir + "/" + entry->d_name + "/children"));
    pid_t child = 0;
    while (list >> child) children.push_back(child);
  }
  closedir(dir);
  return children;
}

struct CPUTicks {
  long own = 0;     // utime + stime
  long reaped = 0;  // cutime + cstime: the children it has waited for
};

// CPU time of a process that is alive or not yet reaped, in clock ticks.
CPUTicks CPUTicksOf(pid_t pid) {
  const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  CPUTicks ticks;
  const size_t afterName = stat.rfind(')');
  if (afterName == std::string::npos) return ticks;
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  // Fields from 3 (state) on; utime, stime, cutime and cstime are 14 to 17.
  for (int index = 3; index <= 17 && fields >> field; ++index) {
    if (index == 14 || index == 15) ticks.own += std::atol(field.c_str());
    if (index == 16 || index == 17) ticks.reaped += std::atol(field.c_str());
  }
  return ticks;
}

bool IsPlugin(pid_t pid, const std::string& name) {
  std::string comm = ReadWhole("/proc/" + std::to_string(pid) + "/comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  // The kernel keeps 15 characters of the executable's name.
  return !comm.empty() && name.compare(0, 15, comm) == 0;
}

// Every descendant's name is checked at every sample: a child seen between
// fork and exec still has its parent's name.
void Sample(pid_t root, const Options& options, std::map<pid_t, PluginSample>& plugins) {
  std::vector<pid_t> pending = Children(root);
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    for (pid_t child : Children(pid)) pending.push_back(child);
    if (plugins.count(pid) == 0 && !IsPlugin(pid, options.name)) continue;
    PluginSample& sample = plugins[pid];
    std::map<std::string, long> status = bench::ProcStatus(pid);
    sample.vmhwmKB = std::max(sample.vmhwmKB, status["VmHWM"]);
    sample.rssAnonKB = std::max(sample.rssAnonKB, status["RssAnon"]);
    sample.threads = std::max(sample.threads, status["Threads"]);
  }
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench-procwatch --report FILE [--name EXECUTABLE] [--interval-ms N] -- "
                 "COMMAND...\n");
    return 2;
  }
  std::vector<char*> args;
  for (std::string& arg : options.command) args.push_back(arg.data());
  args.push_back(nullptr);

  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench-procwatch: fork");
    return 1;
  }
  if (pid == 0) {
    execvp(args[0], args.data());
    std::perror("bench-procwatch: exec");
    _exit(127);
  }

  std::map<pid_t, PluginSample> plugins;
  while (true) {
    Sample(pid, options, plugins);
    siginfo_t exited{};
    if (waitid(P_PID, pid, &exited, WEXITED | WNOHANG | WNOWAIT) != 0) {
      std::perror("bench-procwatch: wait");
      return 1;
    }
    if (exited.si_pid == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(options.intervalMs));
  }
  // Read before the command is reaped: its zombie still holds its own CPU
  // time apart from that of the children it reaped.
  const CPUTicks commandTicks = CPUTicksOf(pid);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("bench-procwatch: wait");
    return 1;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  const auto ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  long peakKB = 0, anonKB = 0, threads = 0;
  for (const auto& [plugin, sample] : plugins) {
    peakKB = std::max(peakKB, sample.vmhwmKB);
    anonKB = std::max(anonKB, sample.rssAnonKB);
    threads = std::max(threads, sample.threads);
  }
  const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ofstream report(options.reportPath);
  report << "wall_s=" << wall << "\nexit=" << exitCode
         << "\ntotal_cpu_s=" << Seconds(usage.ru_utime) + Seconds(usage.ru_stime)
         << "\ncommand_cpu_s=" << static_cast<double>(commandTicks.own) / ticksPerSecond
         << "\nplugins=" << plugins.size()
         << "\nplugin_cpu_s=" << static_cast<double>(commandTicks.reaped) / ticksPerSecond
         << "\nplugin_vmhwm_kb=" << peakKB << "\nplugin_rssanon_kb=" << anonKB
         << "\nplugin_threads=" << threads << "\n";
  return exitCode;
}
