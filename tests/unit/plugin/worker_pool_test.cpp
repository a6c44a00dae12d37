#include "framework/plugin/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace framework::plugin {
namespace {

using namespace std::chrono_literals;

// Work that waits on the service must not wait for other such work: each
// piece here returns only once all of them are running at the same time.
TEST(WorkerPool, WorkPostedTogetherRunsTogether) {
  constexpr int kParallel = 6;
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int timedOut = 0;
  std::atomic<int> finished{0};
  auto rendezvous = [&] {
    std::unique_lock lock(mutex);
    ++running;
    changed.notify_all();
    if (!changed.wait_for(lock, 5s, [&] { return running >= kParallel; })) ++timedOut;
    finished.fetch_add(1);
  };
  {
    WorkerPool pool;
    for (int round = 0; round < 2; ++round) {  // the second round meets idle threads
      {
        std::lock_guard lock(mutex);
        running = 0;
      }
      finished = 0;
      for (int i = 0; i < kParallel; ++i) pool.Post(rendezvous);
      while (finished.load() < kParallel) std::this_thread::sleep_for(1ms);
    }
  }
  EXPECT_EQ(timedOut, 0);
}

TEST(WorkerPool, DestructionRunsTheWorkStillQueued) {
  std::atomic<int> ran{0};
  {
    WorkerPool pool;
    for (int i = 0; i < 20; ++i) pool.Post([&] { ran.fetch_add(1); });
  }
  EXPECT_EQ(ran.load(), 20);
}

}  // namespace
}  // namespace framework::plugin
