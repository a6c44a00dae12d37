#include "stop/condition.h"

namespace stop {

void Condition::notify_all() {
  // A waiter between its test and its wait holds mutex_: once it is free,
  // every waiter that tested is waiting and gets the notification.
  { std::lock_guard sync(mutex_); }
  changed_.notify_all();
}

bool Condition::block(std::unique_lock<std::mutex>& lock, const Token& token, Deadline deadline) {
  std::unique_lock inner(mutex_);
  // A stop requested after this test notifies only once this thread waits.
  if (token.stop_requested()) return true;
  lock.unlock();
  bool inTime = true;
  if (deadline) {
    inTime = changed_.wait_until(inner, *deadline) == std::cv_status::no_timeout;
  } else {
    changed_.wait(inner);
  }
  // Released first: the order is always the caller's lock, then mutex_.
  inner.unlock();
  lock.lock();
  return inTime;
}

bool SleepUnlessStopped(const Token& token, std::chrono::milliseconds duration) {
  std::mutex mutex;
  Condition never;
  std::unique_lock lock(mutex);
  never.wait_for(lock, token, duration, [] { return false; });
  return !token.stop_requested();
}

}  // namespace stop
