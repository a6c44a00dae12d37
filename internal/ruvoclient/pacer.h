// The pace of every request one Client sends, shared by all its threads, so
// that parallel requests do not each discover the service's rate limit on
// their own.
//
// Unthrottled and without a cap, requests start at once. After a 429 no
// request starts until the service's Retry-After (1 second when it gave
// none) has passed; from then on requests start one at a time, spaced at a
// rate just below what the service was seen to answer, and the rate rises
// gradually (25 % a second) while answers keep coming, and slowly (1 % a
// second) near the rate at which a paced client was last throttled. A
// configured cap bounds the rate throughout. Thread-safe; waiting ends at
// once when the caller stops.
//
// A request waits out a pause only when the pause ends by the request's
// deadline: a longer Retry-After refuses it at once instead. The spacing of
// the rate is not bounded so: it is the pace asked for.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "stop/condition.h"

namespace ruvo::client {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  // maxPerSecond: the cap on requests started per second; 0 for none.
  explicit Pacer(double maxPerSecond = 0);

  // What became of a wait to start a request; true when it may start.
  struct Admission {
    enum class Outcome { Admitted, Stopped, PausedPastDeadline };
    Outcome outcome = Outcome::Admitted;
    // PausedPastDeadline: the Retry-After behind the pause, and how much
    // of the pause was left.
    std::chrono::seconds asked{};
    Clock::duration left{};

    explicit operator bool() const { return outcome == Outcome::Admitted; }
  };

  // Waits until a request may start: Stopped when `ctx` stopped first;
  // PausedPastDeadline, at once, while a pause lasts past `deadline`.
  Admission Admit(stop::Token ctx, Clock::time_point deadline = Clock::time_point::max());
  // What became of an admitted request: the service throttled it (429, with
  // its Retry-After when it gave one), or it answered otherwise.
  void Throttled(std::optional<std::chrono::seconds> retryAfter);
  void Answered();

  // Requests per second at which requests start now; 0 when unpaced.
  double Rate() const;

 private:
  double answeredRate(Clock::time_point now);  // needs mu_

  const double cap_;
  mutable std::mutex mu_;
  stop::Condition wake_;  // timed waits a stop ends; never notified
  double rate_;           // 0: unpaced
  double ceiling_ = 0;    // the rate last throttled at while paced; 0: none yet
  Clock::time_point pausedUntil_{};
  std::chrono::seconds pauseAsked_{};  // the Retry-After that set pausedUntil_
  Clock::time_point nextStart_{};
  Clock::time_point lastSpeedup_{};
  std::deque<Clock::time_point> answers_;  // within the last measuring window
};

}  // namespace ruvo::client
