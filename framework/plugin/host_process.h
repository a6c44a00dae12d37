// The process that started the plugin (Terraform), told apart by what the
// operating system offers; only this much of the host watch differs by
// platform (host_process_posix.cpp, host_process_windows.cpp).
#pragma once

#include <cstdint>

namespace framework::plugin {

class HostProcess {
 public:
  // The process that started this one, as it is now. Taken at start: once
  // the host has gone, the operating system names another parent.
  static HostProcess OfThisProcess();

  // Whether that process has ended. Cheap enough to ask several times a
  // second; safe from any thread.
  bool Gone() const;

 private:
  explicit HostProcess(int64_t id) : id_(id) {}
  int64_t id_;  // POSIX: the parent's ID; Windows: a handle on it
};

}  // namespace framework::plugin
