/*
 * Runs a program with its standard output on a pipe, and reads the environment and /proc for the
 * benchmarks. Start forks and gives the pid and the pipe's read end to a ChildProcess. ReadLine
 * cuts lines out of pending_, which keeps bytes read beyond one newline for the next call, and the
 * destructor kills the child before closing the pipe.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <utility>

extern char** environ;

namespace bench {
namespace {

// The pointers lead into the given strings, which must outlive the result unchanged; execve needs
// the closing null.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                const std::vector<std::string>& env,
                                                bool quietStderr) {
  int pipeFds[2];
  // The copy dup2 makes lacks O_CLOEXEC, so the started program keeps its standard output but not
  // these two descriptors.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  // Built before the fork: the child may only call async-signal-safe code.
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    if (quietStderr) dup2(devNull, STDERR_FILENO);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // If the parent kept this write end, ReadLine would never see end of output.
  close(pipeFds[1]);
  return ChildProcess(pid, pipeFds[0]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdoutFd_(std::exchange(other.stdoutFd_, -1)),
      pending_(std::move(other.pending_)) {}

ChildProcess::~ChildProcess() {
  Kill();
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

std::optional<std::string> ChildProcess::ReadLine() {
  while (true) {
    if (auto newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    char buffer[4096];
    const ssize_t got = read(stdoutFd_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // A second Kill, such as the destructor's, then does nothing instead of signalling a pid the
  // system may have reused.
  pid_ = -1;
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) out.emplace_back(*entry);
  return out;
}

std::map<std::string, long> ProcStatus(pid_t pid) {
  std::map<std::string, long> fields;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    char* end = nullptr;
    const long number = std::strtol(line.c_str() + colon + 1, &end, 10);
    // "VmHWM: 5120 kB" stores 5120; for "Name: cat" strtol consumes nothing, end stays at the
    // start and the field is left out.
    if (end != line.c_str() + colon + 1) fields[line.substr(0, colon)] = number;
  }
  return fields;
}

}  // namespace bench
