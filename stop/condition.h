// A condition variable whose waits also end when a stop is requested: the
// waits of std::condition_variable_any that take a std::stop_token, for a
// std::mutex, on every platform (see stop_token.h).
//
// Thread-safe. Destroy it only once no thread waits on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "stop/stop_token.h"

namespace stop {

class Condition {
 public:
  // Wakes every waiter to test its predicate again. The caller need not
  // hold the waiters' mutex, but must have changed what they test under it.
  void notify_all();

  // Each wait takes the caller's lock, held, and returns with it held, once
  // `ready()` is true or `token`'s stop is requested; the result is
  // `ready()`'s last value. `ready` runs under the lock.
  template <typename Predicate>
  bool wait(std::unique_lock<std::mutex>& lock, const Token& token, Predicate ready) {
    return waitUntil(lock, token, std::nullopt, ready);
  }
  // Also returns once `deadline` has passed.
  template <typename Predicate>
  bool wait_until(std::unique_lock<std::mutex>& lock, const Token& token,
                  std::chrono::steady_clock::time_point deadline, Predicate ready) {
    return waitUntil(lock, token, deadline, ready);
  }
  template <typename Rep, typename Period, typename Predicate>
  bool wait_for(std::unique_lock<std::mutex>& lock, const Token& token,
                std::chrono::duration<Rep, Period> timeout, Predicate ready) {
    return waitUntil(lock, token,
                     std::chrono::steady_clock::now() +
                         std::chrono::ceil<std::chrono::steady_clock::duration>(timeout),
                     ready);
  }

 private:
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  template <typename Predicate>
  bool waitUntil(std::unique_lock<std::mutex>& lock, const Token& token, Deadline deadline,
                 Predicate& ready) {
    Callback wake(token, [this] { notify_all(); });
    while (!token.stop_requested()) {
      if (ready()) return true;
      if (!block(lock, token, deadline)) break;
    }
    return ready();
  }

  // Blocks once, with `lock` released, until notified, stopped or past the
  // deadline; false once the deadline has passed.
  bool block(std::unique_lock<std::mutex>& lock, const Token& token, Deadline deadline);

  // Taken by both the waiters and notify_all, so that no notification falls
  // between a waiter's last test and its wait.
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Sleeps for `duration` unless `token`'s stop ends it first; false when it
// did.
bool SleepUnlessStopped(const Token& token, std::chrono::milliseconds duration);

}  // namespace stop
