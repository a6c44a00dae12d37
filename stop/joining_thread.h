// A thread that is asked to stop and joined when it goes out of scope, as
// std::jthread is (see stop_token.h for why it is our own). A function whose
// first parameter is a Token gets the thread's own: its stop is requested by
// request_stop() and by the destructor, before the join.
#pragma once

#include <thread>
#include <type_traits>
#include <utility>

#include "stop/stop_token.h"

namespace stop {

class JoiningThread {
 public:
  JoiningThread() noexcept = default;
  template <typename Function, typename... Args>
  requires(!std::is_same_v<std::remove_cvref_t<Function>, JoiningThread>) explicit JoiningThread(
      Function&& function, Args&&... args)
      : thread_(start(std::forward<Function>(function), std::forward<Args>(args)...)) {}
  JoiningThread(JoiningThread&&) noexcept = default;
  // Stops and joins the thread this one held before taking the other's.
  JoiningThread& operator=(JoiningThread&& other) noexcept {
    if (this != &other) {
      stopAndJoin();
      source_ = std::move(other.source_);
      thread_ = std::move(other.thread_);
    }
    return *this;
  }
  ~JoiningThread() { stopAndJoin(); }

  bool joinable() const noexcept { return thread_.joinable(); }
  void join() { thread_.join(); }
  bool request_stop() { return source_.request_stop(); }
  Token get_token() const noexcept { return source_.get_token(); }

 private:
  template <typename Function, typename... Args>
  std::thread start(Function&& function, Args&&... args) {
    if constexpr (std::is_invocable_v<std::decay_t<Function>, Token, std::decay_t<Args>...>) {
      return std::thread(std::forward<Function>(function), source_.get_token(),
                         std::forward<Args>(args)...);
    } else {
      return std::thread(std::forward<Function>(function), std::forward<Args>(args)...);
    }
  }

  void stopAndJoin() {
    if (!thread_.joinable()) return;
    source_.request_stop();
    thread_.join();
  }

  Source source_;  // declared first: the thread may use it from its start
  std::thread thread_;
};

}  // namespace stop
