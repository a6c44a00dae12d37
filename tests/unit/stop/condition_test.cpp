// Waits that end when their predicate holds, when their token's stop is
// requested, or when their time is up; no notification and no stop is lost
// between a waiter's test and its wait.
#include "stop/condition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace stop {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Flag {
  std::mutex mu;
  Condition changed;
  bool set = false;

  void Set() {
    {
      std::lock_guard lock(mu);
      set = true;
    }
    changed.notify_all();
  }
};

TEST(StopCondition, AWaitEndsWhenItsPredicateHolds) {
  Flag flag;
  Source source;
  std::thread setter([&] {
    std::this_thread::sleep_for(20ms);
    flag.Set();
  });
  std::unique_lock lock(flag.mu);
  EXPECT_TRUE(flag.changed.wait(lock, source.get_token(), [&] { return flag.set; }));
  EXPECT_TRUE(lock.owns_lock());
  lock.unlock();
  setter.join();
}

TEST(StopCondition, EveryKindOfWaitEndsAtAStopWithThePredicatesValue) {
  using Wait = bool (*)(Flag&, std::unique_lock<std::mutex>&, const Token&);
  const struct {
    const char* name;
    Wait wait;
  } cases[] = {
      {"wait",
       [](Flag& f, std::unique_lock<std::mutex>& lock, const Token& token) {
         return f.changed.wait(lock, token, [&] { return f.set; });
       }},
      {"wait_for",
       [](Flag& f, std::unique_lock<std::mutex>& lock, const Token& token) {
         return f.changed.wait_for(lock, token, 60s, [&] { return f.set; });
       }},
      {"wait_until",
       [](Flag& f, std::unique_lock<std::mutex>& lock, const Token& token) {
         return f.changed.wait_until(lock, token, Clock::now() + 60s, [&] { return f.set; });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flag flag;
    Source source;
    std::thread stopper([&] {
      std::this_thread::sleep_for(20ms);
      source.request_stop();
    });
    const auto begin = Clock::now();
    std::unique_lock lock(flag.mu);
    EXPECT_FALSE(c.wait(flag, lock, source.get_token()));
    EXPECT_LT(Clock::now() - begin, 10s);
    EXPECT_TRUE(lock.owns_lock());
    lock.unlock();
    stopper.join();

    // Already stopped: no wait at all, and a predicate that holds still counts.
    std::unique_lock again(flag.mu);
    EXPECT_FALSE(c.wait(flag, again, source.get_token()));
    flag.set = true;
    EXPECT_TRUE(c.wait(flag, again, source.get_token()));
  }
}

TEST(StopCondition, TimedWaitsEndAtTheirTimeWithoutAStop) {
  Flag flag;
  std::unique_lock lock(flag.mu);
  auto begin = Clock::now();
  EXPECT_FALSE(flag.changed.wait_for(lock, Token(), 50ms, [&] { return flag.set; }));
  EXPECT_GE(Clock::now() - begin, 50ms);
  begin = Clock::now();
  EXPECT_FALSE(flag.changed.wait_until(lock, Token(), begin + 50ms, [] { return false; }));
  EXPECT_GE(Clock::now() - begin, 50ms);
  EXPECT_TRUE(lock.owns_lock());
}

TEST(StopCondition, ASleepLastsItsTimeUnlessAStopEndsIt) {
  auto begin = Clock::now();
  EXPECT_TRUE(SleepUnlessStopped(Token(), 50ms));
  EXPECT_GE(Clock::now() - begin, 50ms);

  Source source;
  std::thread stopper([&] {
    std::this_thread::sleep_for(20ms);
    source.request_stop();
  });
  begin = Clock::now();
  EXPECT_FALSE(SleepUnlessStopped(source.get_token(), 60s));
  EXPECT_LT(Clock::now() - begin, 10s);
  stopper.join();
  EXPECT_FALSE(SleepUnlessStopped(source.get_token(), 60s)) << "already stopped: no sleep";
}

// Stops and notifications at every moment of many waits: a lost wake-up
// shows as a waiter that never returns (the test's timeout).
TEST(StopCondition, NoStopOrNotificationIsLostAmongManyWaiters) {
  for (int round = 0; round < 200; ++round) {
    Flag flag;
    Source source;
    constexpr int kWaiters = 4;
    std::atomic<int> ended{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
      waiters.emplace_back([&, i] {
        std::unique_lock lock(flag.mu);
        if (i % 2 == 0) {
          flag.changed.wait(lock, source.get_token(), [&] { return flag.set; });
        } else {
          flag.changed.wait(lock, Token(), [&] { return flag.set; });
        }
        ++ended;
      });
    }
    if (round % 3 != 0) std::this_thread::sleep_for(std::chrono::microseconds(round % 50));
    source.request_stop();
    // Waiters without the token need the flag; set after the stop on purpose.
    flag.Set();
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(ended, kWaiters);
  }
}

}  // namespace
}  // namespace stop
