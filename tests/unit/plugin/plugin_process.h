// The plugin fixture run as Terraform runs a provider: a child process with
// a chosen environment (and nothing else of ours), standard output on a pipe
// for the handshake line, standard error captured to a file. The child is
// killed if still running when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/plugin/temp_dir.h"

namespace framework::plugin::testing {

// Terraform's cookie, as it sets TF_PLUGIN_MAGIC_COOKIE.
inline constexpr const char* kTerraformCookie =
    "d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2";

class PluginProcess {
 public:
  using Environment = std::map<std::string, std::string>;

  // Where the child's standard output goes: a pipe we read, or a file it
  // cannot write to.
  enum class Output { Pipe, Unwritable };

  // Starts the fixture with exactly `environment` and `arguments` ("tcp"
  // makes it listen on TCP). Check started().
  explicit PluginProcess(const Environment& environment, Output output = Output::Pipe,
                         const std::vector<std::string>& arguments = {});
  ~PluginProcess();
  PluginProcess(const PluginProcess&) = delete;
  PluginProcess& operator=(const PluginProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The first line of standard output without its newline, or nothing when
  // none arrives within `timeout` (or output ends first).
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Everything on standard output after what ReadLine consumed, up to EOF;
  // call after the process has exited.
  std::string ReadRest();
  // The exit status once the process has exited normally, waiting up to
  // `timeout`; nothing if it still runs or died from a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  std::string Stderr() const;

 private:
  TempDir stderrDir_;
  std::string stderrPath_;
  int stdoutFd_ = -1;
  std::string buffered_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

}  // namespace framework::plugin::testing
