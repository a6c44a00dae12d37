// The service's rate limit, off until a test sets it: a token bucket that
// refills at `perSecond` up to `burst` tokens; an API request finding no
// token is answered 429, with a Retry-After header of `retryAfter` seconds
// when that is set. Thread-safe.
#pragma once

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace fake_ruvo {

class RateLimit {
 public:
  // From {"perSecond": R, "burst": B, "retryAfter": S} (perSecond 0: off;
  // retryAfter absent or null: no header); an error text, empty on success.
  std::string Set(const nlohmann::json& settings);
  // Takes a token for one request; the Retry-After to send (0: none) when
  // there was none, else nothing.
  std::optional<int> Throttle();
  // {"perSecond", "burst", "throttled": requests answered 429 so far}.
  nlohmann::json Status() const;

 private:
  using Clock = std::chrono::steady_clock;
  mutable std::mutex mu_;
  double perSecond_ = 0;
  double burst_ = 0;
  int retryAfter_ = 0;
  double tokens_ = 0;
  Clock::time_point refilled_{};
  int throttled_ = 0;
};

}  // namespace fake_ruvo
