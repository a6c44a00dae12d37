/*
 * A token bucket that runs without a timer: Set starts it full, and Throttle works out the refill
 * from the time since the previous call. Both change the bucket under the lock that Status also
 * takes.
 */
#include "tests/fake_ruvo/rate_limit.h"

#include <algorithm>

namespace fake_ruvo {

std::string RateLimit::Set(const nlohmann::json& settings) {
  if (!settings.is_object() || !settings.value("perSecond", nlohmann::json(0)).is_number()) {
    return "rate limit needs a number \"perSecond\"";
  }
  std::lock_guard lock(mu_);
  perSecond_ = settings.value("perSecond", 0.0);
  // At least 1, or a burst below one would never hold a whole token.
  burst_ = std::max(1.0, settings.value("burst", perSecond_));
  const nlohmann::json retryAfter = settings.value("retryAfter", nlohmann::json());
  retryAfter_ = retryAfter.is_number_integer() ? retryAfter.get<int>() : 0;
  tokens_ = burst_;
  refilled_ = Clock::now();
  throttled_ = 0;
  return "";
}

std::optional<int> RateLimit::Throttle() {
  std::lock_guard lock(mu_);
  if (perSecond_ <= 0) return std::nullopt;
  const Clock::time_point now = Clock::now();
  // With perSecond 2 and burst 5, an empty bucket holds 1 token after 500 ms; fractions carry
  // over.
  tokens_ = std::min(burst_,
                     tokens_ + perSecond_ * std::chrono::duration<double>(now - refilled_).count());
  refilled_ = now;
  if (tokens_ >= 1) {
    tokens_ -= 1;
    return std::nullopt;
  }
  ++throttled_;
  return retryAfter_;
}

nlohmann::json RateLimit::Status() const {
  std::lock_guard lock(mu_);
  return {{"perSecond", perSecond_}, {"burst", burst_}, {"throttled", throttled_}};
}

}  // namespace fake_ruvo
