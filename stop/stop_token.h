// Cooperative cancellation, with the semantics of C++20's std::stop_source,
// std::stop_token and std::stop_callback, for standard libraries that lack
// them (the libc++ of the macOS cross toolchain has no <stop_token>). Every
// part of the program uses these, so there is one code path on every
// platform.
//
// A Source owns a stop state that its Tokens observe; a stop is requested
// once and never undone. A Callback registered on a Token runs exactly once
// when the stop is requested (at once, in its constructor, if it already
// was), on the thread that requests it.
//
// Thread-safe: any thread may request a stop, query a Token, or register and
// destroy Callbacks on the same state at the same time.
#pragma once

#include <functional>
#include <memory>

namespace stop {

namespace detail {
class State;
}  // namespace detail

// Observes a Source's stop state. A default-constructed Token has none and
// is never stopped. Cheap to copy; it keeps the state alive, not the Source.
class Token {
 public:
  Token() = default;

  // True once a stop was requested on the Source this Token came from.
  bool stop_requested() const noexcept;

 private:
  friend class Source;
  friend class Callback;
  explicit Token(std::shared_ptr<detail::State> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::State> state_;
};

// Owns a stop state. Copies share it.
class Source {
 public:
  Source();

  // Requests the stop and runs every registered Callback on this thread
  // before it returns. True for the call that requested it; false when the
  // stop had been requested already (that call runs nothing).
  bool request_stop();
  Token get_token() const noexcept { return Token(state_); }

 private:
  std::shared_ptr<detail::State> state_;
};

// Runs `onStop` when `token`'s stop is requested, for as long as the
// Callback lives; at once, in the constructor, if it already was. Nothing
// runs for a Token without a state.
//
// The destructor deregisters the callback: once it has returned, the
// callback has finished and will not run. If the callback is running on
// another thread, the destructor waits for it; a callback may destroy its
// own Callback without waiting for itself.
class Callback {
 public:
  Callback(const Token& token, std::function<void()> onStop);
  ~Callback();
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;

 private:
  friend class detail::State;

  std::shared_ptr<detail::State> state_;  // null when nothing is registered
  std::function<void()> onStop_;
};

}  // namespace stop
