// Ends the plugin with its host: when the process that started the plugin
// is gone (Terraform killed, say), no one can use its answers any more, and
// a plugin left running would keep its socket and its requests to the
// provider's service going for minutes.
#pragma once

#include <chrono>
#include <functional>

#include "framework/plugin/host_process.h"
#include "stop/joining_thread.h"

namespace framework::plugin {

class HostWatch {
 public:
  static constexpr std::chrono::milliseconds kEvery{250};

  // Checks `host` every `every` on a thread of its own and calls `onGone`
  // there, once, when it has ended.
  HostWatch(HostProcess host, std::function<void()> onGone,
            std::chrono::milliseconds every = kEvery);
  // Ends the watch (without calling onGone) and joins its thread.
  ~HostWatch();
  HostWatch(const HostWatch&) = delete;
  HostWatch& operator=(const HostWatch&) = delete;

 private:
  stop::JoiningThread thread_;
};

}  // namespace framework::plugin
