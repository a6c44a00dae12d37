// A value worth fetching only once it is wanted twice: one lookup asks the
// service for the one thing it needs, but a second one means more are
// coming, and one bigger fetch (a whole list) then answers all of them.
//
// Thread-safe. Concurrent callers that want the shared value wait for the
// one fetch in flight instead of starting their own.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "stop/condition.h"

namespace ruvo::provider {

template <typename T>
class SharedOnSecondUse {
 public:
  // nullptr tells the caller to ask the service itself: it is the first
  // caller, or it was stopped while it waited. Otherwise the shared value,
  // fetched by `fetch` in this thread unless another caller already has or
  // is doing so. A fetch whose caller was stopped meanwhile is not shared
  // (its failure may be the stop): the next caller fetches again.
  std::shared_ptr<const T> Get(stop::Token ctx, const std::function<T()>& fetch) {
    std::unique_lock lock(mu_);
    if (!usedOnce_) {
      usedOnce_ = true;
      return nullptr;
    }
    return shared(ctx, fetch, lock);
  }
  // The shared value at once, for a caller that needs the whole of it, not
  // the one thing a first lookup asks for: fetched as Get would, then
  // shared with every later caller. nullptr only when the caller was stopped
  // while it waited for another's fetch.
  std::shared_ptr<const T> GetNow(stop::Token ctx, const std::function<T()>& fetch) {
    std::unique_lock lock(mu_);
    usedOnce_ = true;
    return shared(ctx, fetch, lock);
  }

 private:
  struct Flight {
    bool done = false;
    std::shared_ptr<const T> value;  // null when the fetch is not shared
  };

  std::shared_ptr<const T> shared(stop::Token ctx, const std::function<T()>& fetch,
                                  std::unique_lock<std::mutex>& lock) {
    for (;;) {
      if (!flight_) return fetchShared(ctx, fetch, lock);
      std::shared_ptr<Flight> flight = flight_;
      if (!landed_.wait(lock, ctx, [&flight] { return flight->done; })) return nullptr;
      if (flight->value) return flight->value;
    }
  }

  std::shared_ptr<const T> fetchShared(stop::Token ctx, const std::function<T()>& fetch,
                                       std::unique_lock<std::mutex>& lock) {
    auto flight = std::make_shared<Flight>();
    flight_ = flight;
    lock.unlock();
    std::shared_ptr<const T> value;
    try {
      value = std::make_shared<const T>(fetch());
    } catch (...) {
      lock.lock();
      land(*flight, nullptr);
      throw;
    }
    lock.lock();
    land(*flight, ctx.stop_requested() ? nullptr : value);
    return value;
  }

  // Ends the flight under the lock; a null value is not shared.
  void land(Flight& flight, std::shared_ptr<const T> value) {
    flight.done = true;
    flight.value = std::move(value);
    if (!flight.value) flight_.reset();
    landed_.notify_all();
  }

  std::mutex mu_;
  stop::Condition landed_;
  bool usedOnce_ = false;
  std::shared_ptr<Flight> flight_;
};

}  // namespace ruvo::provider
