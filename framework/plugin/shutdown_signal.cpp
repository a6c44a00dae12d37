/*
 * Sets the flag under the mutex before waking, so no waiter misses it between testing and
 * sleeping.
 */
#include "framework/plugin/shutdown_signal.h"

namespace framework::plugin {

void ShutdownSignal::Notify() {
  {
    std::lock_guard lock(mutex_);
    notified_ = true;
  }
  notified_cv_.notify_all();
}

void ShutdownSignal::Wait() {
  std::unique_lock lock(mutex_);
  notified_cv_.wait(lock, [this] { return notified_; });
}

}  // namespace framework::plugin
