// A joining thread gets its own token, is stopped and joined when it goes
// out of scope or is replaced, and runs functions that take no token as
// std::thread does.
#include "stop/joining_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "stop/condition.h"

namespace stop {
namespace {

using namespace std::chrono_literals;

// Waits for its token's stop, as a watcher thread does.
void waitForStop(Token token, std::atomic<bool>* ended) {
  std::mutex mu;
  Condition never;
  std::unique_lock lock(mu);
  never.wait(lock, token, [] { return false; });
  *ended = true;
}

TEST(JoiningThread, TheDestructorStopsAndJoins) {
  std::atomic<bool> ended{false};
  { JoiningThread watcher(waitForStop, &ended); }
  EXPECT_TRUE(ended);
}

TEST(JoiningThread, ReplacingOneStopsAndJoinsTheThreadItHeld) {
  std::atomic<bool> firstEnded{false};
  std::atomic<bool> secondEnded{false};
  JoiningThread watcher(waitForStop, &firstEnded);
  watcher = JoiningThread(waitForStop, &secondEnded);
  EXPECT_TRUE(firstEnded);
  EXPECT_FALSE(secondEnded);
  EXPECT_TRUE(watcher.request_stop());
  EXPECT_TRUE(watcher.get_token().stop_requested());
  watcher.join();
  EXPECT_TRUE(secondEnded);
  EXPECT_FALSE(watcher.joinable());
}

TEST(JoiningThread, AFunctionWithoutATokenGetsItsArguments) {
  std::string seen;
  {
    JoiningThread worker([&seen](const std::string& a, int b) { seen = a + std::to_string(b); },
                         std::string("x"), 7);
  }
  EXPECT_EQ(seen, "x7");
  JoiningThread none;
  EXPECT_FALSE(none.joinable());
}

}  // namespace
}  // namespace stop
