// A stop is requested once, seen by every token of its source, and runs each
// callback registered at that moment exactly once; a callback's destructor
// returns only when it can no longer run.
#include "stop/stop_token.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace stop {
namespace {

using namespace std::chrono_literals;

TEST(StopToken, ATokenWithoutASourceIsNeverStoppedAndRunsNoCallback) {
  const Token none;
  bool ran = false;
  {
    Callback callback(none, [&] { ran = true; });
  }
  EXPECT_FALSE(none.stop_requested());
  EXPECT_FALSE(ran);
}

TEST(StopToken, OneStopIsSeenByEveryTokenAndOutlivesItsSource) {
  std::optional<Source> source(std::in_place);
  const Token before = source->get_token();
  EXPECT_FALSE(before.stop_requested());
  EXPECT_TRUE(source->request_stop());
  EXPECT_FALSE(source->request_stop()) << "the second request stops nothing";
  const Token after = source->get_token();
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy is what is tested
  const Token copy = before;
  source.reset();
  EXPECT_TRUE(before.stop_requested());
  EXPECT_TRUE(after.stop_requested());
  EXPECT_TRUE(copy.stop_requested());
  EXPECT_FALSE(Token().stop_requested());
}

TEST(StopCallback, RunsOnceOnTheStoppingThreadOrAtOnceWhenAlreadyStopped) {
  Source source;
  int early = 0;
  std::thread::id ranOn;
  Callback registered(source.get_token(), [&] {
    ++early;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_EQ(early, 0) << "nothing runs before the stop";
  std::thread::id stopper;
  std::thread([&] {
    stopper = std::this_thread::get_id();
    source.request_stop();
  }).join();
  source.request_stop();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(ranOn, stopper);

  int late = 0;
  Callback afterwards(source.get_token(), [&] { ++late; });
  EXPECT_EQ(late, 1) << "registered after the stop: runs in the constructor";
}

TEST(StopCallback, ADestroyedCallbackNeverRuns) {
  Source source;
  bool ran = false;
  {
    Callback gone(source.get_token(), [&] { ran = true; });
  }
  int kept = 0;
  Callback stays(source.get_token(), [&] { ++kept; });
  source.request_stop();
  EXPECT_FALSE(ran);
  EXPECT_EQ(kept, 1);
}

TEST(StopCallback, TheDestructorWaitsForTheCallbackRunningOnAnotherThread) {
  Source source;
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  auto callback = std::make_unique<Callback>(source.get_token(), [&] {
    started = true;
    std::this_thread::sleep_for(100ms);
    finished = true;
  });
  std::thread stopper([&] { source.request_stop(); });
  while (!started) std::this_thread::yield();
  callback.reset();
  EXPECT_TRUE(finished) << "the destructor returned while its callback ran";
  stopper.join();
}

TEST(StopCallback, ACallbackMayDestroyItselfAndRegisterOthers) {
  Source source;
  std::unique_ptr<Callback> self;
  std::unique_ptr<Callback> registeredWhileStopping;
  bool nestedRan = false;
  self = std::make_unique<Callback>(source.get_token(), [&] {
    registeredWhileStopping =
        std::make_unique<Callback>(source.get_token(), [&] { nestedRan = true; });
    self.reset();
  });
  source.request_stop();
  EXPECT_EQ(self, nullptr);
  EXPECT_TRUE(nestedRan);
}

// Threads register and drop callbacks while another stops: each callback
// alive at the stop runs once, none runs after its destructor (under
// ThreadSanitizer, any race among them is a report).
TEST(StopCallback, RegistrationsRacingAStopRunEachCallbackAtMostOnce) {
  for (int round = 0; round < 50; ++round) {
    Source source;
    constexpr int kThreads = 8;
    std::vector<std::atomic<int>> runs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 20; ++i) {
          int mine = 0;
          {
            Callback callback(source.get_token(), [&] { ++mine; });
            std::this_thread::yield();
          }
          const int ran = mine;  // read after the destructor: no callback may still run
          EXPECT_LE(ran, 1);
          runs[t] += ran;
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::microseconds(round * 20));
    source.request_stop();
    for (std::thread& thread : threads) thread.join();
    for (std::atomic<int>& count : runs) EXPECT_LE(count.load(), 20);
  }
}

}  // namespace
}  // namespace stop
