#include "framework/plugin/shutdown_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace framework::plugin {
namespace {

class CountingStream final : public ShutdownSignal::Stream {
 public:
  void End() override { ++ended; }
  std::atomic<int> ended{0};
};

TEST(ShutdownSignalTest, NotifyEndsHeldStreamsOnceAndWakesTheWaiter) {
  ShutdownSignal signal;
  CountingStream held, released;
  ASSERT_TRUE(signal.Hold(&held));
  ASSERT_TRUE(signal.Hold(&released));
  signal.Release(&released);

  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    signal.Wait();
    woke = true;
  });
  signal.Notify();
  waiter.join();
  signal.Notify();

  EXPECT_TRUE(woke);
  EXPECT_EQ(held.ended, 1);
  EXPECT_EQ(released.ended, 0);
}

TEST(ShutdownSignalTest, NothingIsHeldAfterNotify) {
  ShutdownSignal signal;
  signal.Notify();
  CountingStream late;
  EXPECT_FALSE(signal.Hold(&late));
  signal.Wait();  // returns at once
  EXPECT_EQ(late.ended, 0);
}

}  // namespace
}  // namespace framework::plugin
