// When a failed exchange with the service is tried again, and how long the
// client waits first. Two small values the client's request loop consults:
// the decision looks at one attempt's outcome, the backoff gives the wait.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ruvo::client {

// How much retrying one request may cost. The defaults: 5 attempts, and no
// retry that would start later than 2 minutes after the request was made.
// No wait of the request (a backoff, a Retry-After, a pause the client
// keeps after another request was throttled) ends past maxElapsed: a
// longer Retry-After fails the request at once.
struct RetryBudget {
  static constexpr int kDefaultMaxRetries = 4;
  static constexpr std::chrono::seconds kDefaultMaxElapsed{120};

  int maxRetries = kDefaultMaxRetries;  // attempts after the first
  std::chrono::milliseconds maxElapsed = kDefaultMaxElapsed;
  std::chrono::milliseconds baseDelay{500};   // the first backoff's ceiling
  std::chrono::milliseconds maxDelay{30000};  // no backoff is longer
  // How errors name maxElapsed to whoever set it.
  std::string maxElapsedName = "the retry timeout";
};

// Whether repeating a request can change what the service holds beyond
// what the first attempt meant to.
enum class Repeatable {
  Always,          // reads, updates and deletes: the same request, the same result
  IfNotActedUpon,  // creates: a second attempt after one that acted is a duplicate
};

// One attempt's outcome, as far as retrying cares.
struct AttemptOutcome {
  long status = 0;                // the HTTP status; 0 when no answer arrived
  bool mayHaveActed = false;      // no answer, but the request may have reached the service
  bool connectionFailed = false;  // no answer because the connection failed (Error::Transient)
};

// Whether the attempt failed in a way a later attempt may not: throttling
// (429), a gateway or an overloaded service (502, 503, 504), or a connection
// that failed before any answer (not a refused certificate or URL). A create is repeated only where
// the service cannot have acted on it: a 429, or a request that never left.
bool ShouldRetry(const AttemptOutcome& outcome, Repeatable repeatable);

// The wait before retry number `retry` (1 for the first): the service's
// Retry-After when it gave one (not capped: an earlier retry would only be
// throttled again), else exponential backoff with full jitter, a uniform
// draw (`uniform` in [0, 1)) below min(maxDelay, baseDelay * 2^(retry-1)).
std::chrono::milliseconds BackoffDelay(int retry, const RetryBudget& budget,
                                       std::optional<std::chrono::seconds> retryAfter,
                                       double uniform);

}  // namespace ruvo::client
