/*
 * Checks that one notification releases several blocked threads and stays in force afterwards.
 */
#include "framework/plugin/shutdown_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace framework::plugin {
namespace {

TEST(ShutdownSignalTest, NotifyWakesEveryWaiterAndLaterWaitsReturnAtOnce) {
  ShutdownSignal signal;
  std::atomic<int> woke{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      signal.Wait();
      ++woke;
    });
  }
  signal.Notify();
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(woke, 3);

  // Repeating Notify is allowed, and Wait on this same thread would hang if the signal reset.
  signal.Notify();
  signal.Wait();
}

}  // namespace
}  // namespace framework::plugin
