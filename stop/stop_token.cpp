#include "stop/stop_token.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace stop::detail {

class State {
 public:
  bool stopped() const noexcept { return stopped_.load(std::memory_order_acquire); }

  // Runs the callbacks outside the lock, so that one may register or
  // deregister others; `running_` tells a deregistering Callback to wait.
  bool requestStop() noexcept {
    std::unique_lock lock(mu_);
    if (stopped_.load(std::memory_order_relaxed)) return false;
    stopped_.store(true, std::memory_order_release);
    stoppingThread_ = std::this_thread::get_id();
    while (!callbacks_.empty()) {
      Callback* callback = callbacks_.front();
      callbacks_.pop_front();
      running_ = callback;
      lock.unlock();
      // The callback may destroy its Callback: nothing of it is touched after.
      callback->onStop_();
      lock.lock();
      running_ = nullptr;
      finished_.notify_all();
    }
    return true;
  }

  // False when the stop was requested already: the caller runs the callback.
  bool add(Callback* callback) {
    std::lock_guard lock(mu_);
    if (stopped_.load(std::memory_order_relaxed)) return false;
    callbacks_.push_back(callback);
    return true;
  }

  void remove(Callback* callback) {
    std::unique_lock lock(mu_);
    if (running_ != callback) {
      // Callbacks are few (one per waiting thread): a linear search is cheap.
      callbacks_.remove(callback);
      return;
    }
    if (stoppingThread_ == std::this_thread::get_id()) return;  // destroyed by itself
    finished_.wait(lock, [&] { return running_ != callback; });
  }

 private:
  std::atomic<bool> stopped_{false};
  std::mutex mu_;
  std::condition_variable finished_;  // running_ changed
  std::list<Callback*> callbacks_;
  Callback* running_ = nullptr;
  std::thread::id stoppingThread_;
};

}  // namespace stop::detail

namespace stop {

bool Token::stop_requested() const noexcept { return state_ && state_->stopped(); }

Source::Source() : state_(std::make_shared<detail::State>()) {}

bool Source::request_stop() { return state_ && state_->requestStop(); }

Callback::Callback(const Token& token, std::function<void()> onStop) : onStop_(std::move(onStop)) {
  if (!token.state_) return;
  if (token.state_->add(this)) {
    state_ = token.state_;
  } else {
    onStop_();
  }
}

Callback::~Callback() {
  if (state_) state_->remove(this);
}

}  // namespace stop
