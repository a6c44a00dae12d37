// The pace every request of a client shares: at once until throttled, a
// pause for Retry-After, a rate below what the service answered, gradual
// speed-up, a cap, and waits a stop ends.
#include "internal/ruvoclient/pacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ruvo::client {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Clock::duration timeToAdmit(Pacer& pacer, int requests, stop::Token ctx = {}) {
  const auto begin = Clock::now();
  for (int i = 0; i < requests; ++i) EXPECT_TRUE(pacer.Admit(ctx));
  return Clock::now() - begin;
}

TEST(Pacer, UnthrottledAndUncappedRequestsStartAtOnce) {
  Pacer pacer;
  EXPECT_LT(timeToAdmit(pacer, 1000), 100ms);
  EXPECT_EQ(pacer.Rate(), 0);
}

TEST(Pacer, ACapSpacesRequests) {
  Pacer pacer(20);
  EXPECT_GE(timeToAdmit(pacer, 11), 480ms);  // ten intervals of 50 ms
  for (int i = 0; i < 100; ++i) pacer.Answered();
  EXPECT_EQ(pacer.Rate(), 20);  // answers never raise it past the cap
}

TEST(Pacer, AThrottledBurstPausesEveryoneOnceThenGoesBelowWhatWasAnswered) {
  Pacer pacer;
  for (int i = 0; i < 30; ++i) {
    pacer.Admit({});
    pacer.Answered();
  }
  // Ten requests of the same burst are refused.
  for (int i = 0; i < 10; ++i) pacer.Throttled(1s);
  const double rate = pacer.Rate();
  EXPECT_GT(rate, 0);
  EXPECT_LE(rate, 30 * 0.9);  // thirty answers in under a second, counted over one

  std::vector<std::thread> waiting;
  std::atomic<int> admittedEarly{0};
  const auto throttledAt = Clock::now();
  for (int i = 0; i < 4; ++i) {
    waiting.emplace_back([&] {
      pacer.Admit({});
      if (Clock::now() - throttledAt < 950ms) ++admittedEarly;
    });
  }
  for (auto& t : waiting) t.join();
  EXPECT_EQ(admittedEarly, 0);
  EXPECT_EQ(pacer.Rate(), rate);  // one slowdown for the whole burst
}

TEST(Pacer, AnswersSpeedItUpGradually) {
  Pacer pacer;
  pacer.Throttled(1s);  // nothing answered yet: a slow restart
  const double slow = pacer.Rate();
  std::this_thread::sleep_for(1100ms);
  double previous = slow;
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(300ms);
    pacer.Answered();
    EXPECT_GT(pacer.Rate(), previous);
    EXPECT_LT(pacer.Rate(), previous * 1.5);
    previous = pacer.Rate();
  }
}

// Once a paced client has met the limit, it approaches that rate again
// slowly, so that the limit (and its pause) comes seldom.
TEST(Pacer, NearTheRateLastThrottledItSpeedsUpSlowly) {
  Pacer pacer;
  pacer.Throttled(1s);  // unpaced: no ceiling yet
  std::this_thread::sleep_for(1100ms);
  pacer.Answered();
  const double paced = pacer.Rate();
  pacer.Throttled(1s);  // paced at `paced`, more than was answered: the ceiling
  EXPECT_LT(pacer.Rate(), paced * 0.9);
  std::this_thread::sleep_for(1100ms);
  // Below 90 % of the ceiling it grows as before ...
  const auto giveUp = Clock::now() + 6s;
  while (pacer.Rate() < paced * 0.9 && Clock::now() < giveUp) {
    std::this_thread::sleep_for(250ms);
    pacer.Answered();
  }
  ASSERT_GE(pacer.Rate(), paced * 0.9);
  // ... and above it by 1 % a second.
  const double start = pacer.Rate();
  std::this_thread::sleep_for(1000ms);
  pacer.Answered();
  EXPECT_GT(pacer.Rate(), start);
  EXPECT_LE(pacer.Rate(), start * 1.011);
}

TEST(Pacer, AStopEndsTheWait) {
  Pacer pacer;
  pacer.Throttled(60s);
  stop::Source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(100ms);
    stop.request_stop();
  });
  const auto begin = Clock::now();
  EXPECT_FALSE(pacer.Admit(stop.get_token()));
  stopper.join();
  EXPECT_LT(Clock::now() - begin, 1s);
}

// A pause is waited out only by a request whose deadline it ends before;
// any other is refused at once, told the wait the service asked for.
TEST(Pacer, APauseLongerThanTheDeadlineRefusesAtOnce) {
  Pacer pacer;
  pacer.Throttled(3600s);
  pacer.Throttled(2s);  // a shorter Retry-After in the same burst leaves the pause as it was
  const auto begin = Clock::now();
  const Pacer::Admission refused = pacer.Admit({}, begin + 60s);
  EXPECT_LT(Clock::now() - begin, 100ms);
  EXPECT_EQ(refused.outcome, Pacer::Admission::Outcome::PausedPastDeadline);
  EXPECT_EQ(refused.asked, 3600s);
  EXPECT_GT(refused.left, 3599s);
  EXPECT_LE(refused.left, 3600s);

  Pacer brief;
  brief.Throttled(1s);
  const auto started = Clock::now();
  EXPECT_TRUE(brief.Admit({}, started + 60s));  // ends well before the deadline: waited out
  EXPECT_GE(Clock::now() - started, 950ms);
}

TEST(Pacer, AConfiguredRateBelowOneASecondSpacesRequests) {
  Pacer pacer(2.5);
  EXPECT_GE(timeToAdmit(pacer, 3), 780ms);  // two intervals of 400 ms
  EXPECT_EQ(pacer.Rate(), 2.5);
}

}  // namespace
}  // namespace ruvo::client
