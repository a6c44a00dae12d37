/*
 * Exercises a holder that answers the first Get with null, so that caller does its own work, and
 * has the next Get run the fetch whose result later callers receive as the same pointer. GetNow
 * skips the lone turn and fetches at once. Tests that need the sharing stage therefore spend one
 * Get first. The rest covers callers that overlap, are stopped, or meet a throwing fetch.
 */
#include "internal/provider/shared_on_second_use.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ruvo::provider {
namespace {

using namespace std::chrono_literals;

TEST(SharedOnSecondUse, FirstCallerGoesAloneLaterOnesShareOneFetch) {
  SharedOnSecondUse<int> shared;
  int fetches = 0;
  // Returns 10, then 20, so a value of 10 proves it came from the first run.
  auto fetch = [&] { return ++fetches * 10; };

  EXPECT_EQ(shared.Get({}, fetch), nullptr);
  EXPECT_EQ(fetches, 0);
  auto second = shared.Get({}, fetch);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(*second, 10);
  EXPECT_EQ(shared.Get({}, fetch), second);
  EXPECT_EQ(fetches, 1);
}

TEST(SharedOnSecondUse, ACallerThatNeedsTheWholeValueFetchesItFirst) {
  SharedOnSecondUse<int> shared;
  int fetches = 0;
  auto fetch = [&] { return ++fetches * 10; };

  auto now = shared.GetNow({}, fetch);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(*now, 10);
  EXPECT_EQ(shared.Get({}, fetch), now);
  EXPECT_EQ(shared.GetNow({}, fetch), now);
  EXPECT_EQ(fetches, 1);
}

TEST(SharedOnSecondUse, ConcurrentCallersWaitForTheOneFetch) {
  SharedOnSecondUse<int> shared;
  // Uses up the lone turn; otherwise one of the eight threads would get null.
  ASSERT_EQ(shared.Get({}, [] { return 0; }), nullptr);
  std::atomic<int> fetches = 0;
  auto slowFetch = [&] {
    ++fetches;
    // Keeps the fetch in flight long enough for the other threads to arrive and wait on it.
    std::this_thread::sleep_for(100ms);
    return 7;
  };

  constexpr int kCallers = 8;
  // Sized up front, so each thread writes its own element and nothing reallocates.
  std::vector<std::shared_ptr<const int>> got(kCallers);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] { got[i] = shared.Get({}, slowFetch); });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(fetches, 1);
  for (const auto& value : got) {
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value, got[0]);
  }
}

// A stopped caller must not hang on another's fetch, nor share a fetch whose
// failure may be its own stop.
TEST(SharedOnSecondUse, StoppedCallersNeitherWaitNorShare) {
  SharedOnSecondUse<int> shared;
  ASSERT_EQ(shared.Get({}, [] { return 0; }), nullptr);

  std::promise<void> fetching, release;
  std::shared_future<void> released = release.get_future().share();
  auto blockedFetch = [&] {
    // A second run would throw here, since a promise can be set only once.
    fetching.set_value();
    released.wait();
    return 1;
  };
  auto fetcher = std::async(std::launch::async, [&] { return shared.Get({}, blockedFetch); });
  fetching.get_future().wait();

  stop::Source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    stop.request_stop();
  });
  // The other fetch is held until release is set below, so null can only come from the stop; this
  // caller's own fetch, which would give 2, is not run either.
  EXPECT_EQ(shared.Get(stop.get_token(), [] { return 2; }), nullptr) << "waited, then stopped";
  stopper.join();
  release.set_value();
  ASSERT_NE(fetcher.get(), nullptr);

  SharedOnSecondUse<int> other;
  ASSERT_EQ(other.Get({}, [] { return 0; }), nullptr);
  auto cancelled = other.Get(stop.get_token(), [] { return -1; });
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(*cancelled, -1) << "the stopped caller gets its own result";
  auto next = other.Get({}, [] { return 3; });
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, 3) << "but it is not shared";
}

TEST(SharedOnSecondUse, FetchThatThrowsIsNotShared) {
  SharedOnSecondUse<int> shared;
  ASSERT_EQ(shared.Get({}, [] { return 0; }), nullptr);
  EXPECT_THROW(shared.Get({}, []() -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
  // The failure doesn't bring back the lone turn: this call fetches 4 instead of getting null.
  auto next = shared.Get({}, [] { return 4; });
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, 4);
}

}  // namespace
}  // namespace ruvo::provider
