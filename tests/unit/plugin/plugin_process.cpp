/*
 * Runs the plugin fixture as a child process and gives a test its output and exit code. Stdout
 * arrives through a pipe, and ReadLine and ReadRest share buffered_, so bytes read past one line
 * are not lost to the next call. Stderr goes to a file that can be read at any time. WaitForExit
 * records in reaped_ that the child was collected, which the destructor consults before it kills.
 */
#include "tests/unit/plugin/plugin_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace framework::plugin::testing {

PluginProcess::PluginProcess(const Environment& environment, Output output,
                             const std::vector<std::string>& arguments)
    : stderrPath_(stderrDir_.path() + "/stderr") {
  int stdoutPipe[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made by dup2 onto
  // stdout does not inherit the flag.
  if (pipe2(stdoutPipe, O_CLOEXEC) != 0) return;
  stdoutFd_ = stdoutPipe[0];

  std::vector<std::string> entries;
  for (const auto& [name, value] : environment) {
    entries.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  // Pointers are taken only once entries is complete, as growth could move the strings. The child
  // gets just these variables, not the parent's.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = PLUGIN_FIXTURE_PATH;
  std::vector<std::string> words = arguments;
  std::vector<char*> argv = {program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output == Output::Pipe) {
    posix_spawn_file_actions_adddup2(&actions, stdoutPipe[1], STDOUT_FILENO);
  } else {
    // Opened read-only, so the child's writes to stdout fail instead of vanishing.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    // Marks that there is no child, which keeps the destructor from signalling one.
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, reading would never reach end of file.
  close(stdoutPipe[1]);
}

PluginProcess::~PluginProcess() {
  // A collected child's process id may already belong to another process, so it must not be
  // signalled.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

std::optional<std::string> PluginProcess::ReadLine(std::chrono::milliseconds timeout) {
  // Fixed once, so output that trickles in cannot stretch the timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Looked at before polling: after "a\nb" arrives, "a" is returned and "b" stays for the next
    // call.
    if (const size_t end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{.fd = stdoutFd_, .events = POLLIN, .revents = 0};
    // The remaining time is tested first because poll takes a negative timeout as no limit.
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    char chunk[4096];
    const ssize_t got = read(stdoutFd_, chunk, sizeof chunk);
    // At end of file an unfinished line stays in buffered_, where ReadRest picks it up.
    if (got <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<size_t>(got));
  }
}

std::string PluginProcess::ReadRest() {
  std::string rest = std::exchange(buffered_, {});
  char chunk[4096];
  ssize_t got;
  // Blocks without a timeout until the write ends of the pipe are closed, normally when the child
  // exits.
  while ((got = read(stdoutFd_, chunk, sizeof chunk)) > 0) {
    rest.append(chunk, static_cast<size_t>(got));
  }
  return rest;
}

std::optional<int> PluginProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // Death by a signal has no exit code and gives the same empty result as a timeout.
      return std::nullopt;
    }
    // waitpid fails once the child has been collected, so a repeated call ends here without
    // waiting for the deadline.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string PluginProcess::Stderr() const {
  // Opened afresh at each call, so a running child's output so far is included.
  std::ifstream file(stderrPath_);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace framework::plugin::testing
