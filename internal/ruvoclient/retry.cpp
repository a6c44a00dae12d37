/*
 * Decides from one attempt's outcome whether to try again, and computes the wait before it;
 * neither function keeps state or sleeps.
 */
#include "internal/ruvoclient/retry.h"

#include <algorithm>
#include <cmath>

namespace ruvo::client {

bool ShouldRetry(const AttemptOutcome& outcome, Repeatable repeatable) {
  if (outcome.status == 429) return true;
  if (outcome.status == 0) {
    return outcome.connectionFailed && (!outcome.mayHaveActed || repeatable == Repeatable::Always);
  }
  const bool transient = outcome.status == 502 || outcome.status == 503 || outcome.status == 504;
  return transient && repeatable == Repeatable::Always;
}

std::chrono::milliseconds BackoffDelay(int retry, const RetryBudget& budget,
                                       std::optional<std::chrono::seconds> retryAfter,
                                       double uniform) {
  using std::chrono::milliseconds;
  if (retryAfter && retryAfter->count() > 0) {
    return *retryAfter;
  }
  // With a base of 500 ms and a maximum of 30000 ms, retry 3 has the ceiling 2000, and a draw of
  // 0.5 waits 1000 ms; retry 7 would reach 32000 and is cut to 30000.
  const double ceiling = std::min(static_cast<double>(budget.maxDelay.count()),
                                  static_cast<double>(budget.baseDelay.count()) *
                                      std::ldexp(1.0, std::clamp(retry - 1, 0, 30)));
  return milliseconds(static_cast<int64_t>(std::clamp(uniform, 0.0, 1.0) * ceiling));
}

}  // namespace ruvo::client
