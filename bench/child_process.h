// A child process started for a benchmark, whose standard output is a pipe
// the benchmark reads line by line (a handshake or "listening on" line).
// Not thread-safe; one owner.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
 public:
  // Starts argv[0] (a path) with `env` ("NAME=value" entries) as its whole
  // environment. Standard input is /dev/null, standard error is inherited
  // unless `quietStderr`. Returns nothing when the fork fails.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& env, bool quietStderr);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();  // kills and reaps a child still running

  pid_t pid() const { return pid_; }
  // The next line of standard output without its newline; nothing at end
  // of output.
  std::optional<std::string> ReadLine();
  // SIGKILL and reap.
  void Kill();

 private:
  ChildProcess(pid_t pid, int stdoutFd) : pid_(pid), stdoutFd_(stdoutFd) {}
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  std::string pending_;
};

// The current process's environment as "NAME=value" entries.
std::vector<std::string> CurrentEnvironment();

// The leading number of every field of /proc/<pid>/status ("VmHWM" and
// "RssAnon" in kB, "Threads"); empty once the process is gone.
std::map<std::string, long> ProcStatus(pid_t pid);

}  // namespace bench
