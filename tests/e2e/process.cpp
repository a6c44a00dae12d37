/*
 * Starts child processes for the tests in two ways: Run waits for a command to end or time out and
 * returns its exit code and output, while Background leaves a process running and keeps its first
 * line of output. Both prepare the argument and environment arrays before fork and tie the child
 * to the test through DieWithParent. Run collects output in temporary files, so a talkative child
 * cannot block; Background reads a pipe, which a detached thread goes on draining.
 */
#include "tests/e2e/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

// The pointers lead into `storage`, which must stay alive and unchanged until execve. The closing
// null marks the end of the array.
std::vector<char*> CStrings(std::vector<std::string>& storage) {
  std::vector<char*> out;
  for (auto& s : storage) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> EnvStrings(const Environment& env) {
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// In a forked child: a test killed outright (a ctest timeout, a crash) runs
// no destructor and no wait, so its children must not outlive it holding
// ports, state files and inherited descriptors.
void DieWithParent(pid_t parent) {
  // The setting survives execve, but Linux ties it to the thread that forked, so that thread must
  // last as long as the child. If the parent died before this call no signal would come, hence the
  // getppid check.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
}

}  // namespace

Environment CurrentEnvironment() {
  Environment env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // Splits at the first equals sign, so "A=b=c" gives A the value "b=c".
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

ProcessResult Run(const std::vector<std::string>& argv, const std::string& dir,
                  const Environment& env, int timeoutSeconds,
                  const std::function<bool()>& interruptWhen, Interruption how) {
  char outPath[] = "/tmp/e2e-out-XXXXXX";
  char errPath[] = "/tmp/e2e-err-XXXXXX";
  int outFd = mkstemp(outPath);
  int errFd = mkstemp(errPath);
  std::vector<std::string> args = argv;
  std::vector<std::string> envs = EnvStrings(env);
  auto cargs = CStrings(args);
  auto cenv = CStrings(envs);

  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    DieWithParent(parent);
    // A process group of its own lets kill(-pid) reach the command and its children, as Ctrl-C in
    // a terminal does, without hitting the test.
    if (interruptWhen) setpgid(0, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(cargs[0], cargs.data(), cenv.data());
    _exit(127);
  }
  close(outFd);
  close(errFd);

  ProcessResult result;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool interrupted = false;
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // Polled about every 10 ms until it first returns true, then not called again.
    if (interruptWhen && !interrupted && interruptWhen()) {
      if (how == Interruption::CtrlC) {
        kill(-pid, SIGINT);
      } else {
        kill(pid, SIGKILL);
      }
      interrupted = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.err = "[timed out]\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // An exit with 3 gives 3; death by SIGKILL, also after a timeout, gives 128 + 9 = 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(outPath);
  result.err += ReadFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

Background::Background(const std::vector<std::string>& argv, const Environment& env) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = argv;
  std::vector<std::string> envs = EnvStrings(env);
  auto cargs = CStrings(args);
  auto cenv = CStrings(envs);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    DieWithParent(parent);
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    execve(cargs[0], cargs.data(), cenv.data());
    _exit(127);
  }
  // While the parent held this end open, the reads below would never see end of file after the
  // child exits.
  close(pipeFds[1]);
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') firstLine_ += c;
  // Keep draining in the background so the child never blocks on a full pipe.
  std::thread([fd = pipeFds[0]] {
    // Uses only its own copy of the descriptor, so it may outlive the Background object.
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }).detach();
}

void Background::Stop() {
  // Covers a second call and a failed fork; kill with -1 would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

Background::~Background() { Stop(); }

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
