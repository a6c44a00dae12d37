// Running child processes for end-to-end tests.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

using Environment = std::map<std::string, std::string>;

// How a run is interrupted: Ctrl-C in a terminal (SIGINT to the child's
// process group), or the child alone killed (SIGKILL), its children left.
enum class Interruption { CtrlC, KillChildAlone };

// Runs argv in `dir` with exactly `env`, waits for it (killing it after
// `timeoutSeconds`) and returns its exit code and output. With
// `interruptWhen`, the child runs in a process group of its own and is
// interrupted once, as `how` says, once `interruptWhen` returns true; it is
// polled while the child runs.
ProcessResult Run(const std::vector<std::string>& argv, const std::string& dir,
                  const Environment& env, int timeoutSeconds = 300,
                  const std::function<bool()>& interruptWhen = {},
                  Interruption how = Interruption::CtrlC);

// A background process whose first stdout line is read at start; killed
// when the object dies.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const Environment& env);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  const std::string& firstLine() const { return firstLine_; }
  pid_t pid() const { return pid_; }
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string firstLine_;
};

// The current environment as a map.
Environment CurrentEnvironment();

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace e2e
