#include "framework/plugin/shutdown_signal.h"

namespace framework::plugin {

void ShutdownSignal::Notify() {
  {
    std::lock_guard lock(mutex_);
    if (notified_) return;
    notified_ = true;
    // Under the lock so that no stream is released (and deleted) meanwhile.
    for (Stream* stream : held_) stream->End();
  }
  notified_cv_.notify_all();
}

void ShutdownSignal::Wait() {
  std::unique_lock lock(mutex_);
  notified_cv_.wait(lock, [this] { return notified_; });
}

bool ShutdownSignal::Hold(Stream* stream) {
  std::lock_guard lock(mutex_);
  if (notified_) return false;
  held_.insert(stream);
  return true;
}

void ShutdownSignal::Release(Stream* stream) {
  std::lock_guard lock(mutex_);
  held_.erase(stream);
}

}  // namespace framework::plugin
