#include "internal/ruvoclient/client.h"

#include <functional>
#include <random>
#include <utility>

#include "internal/ruvoclient/api_exception.h"
#include "internal/ruvoclient/http.h"
#include "internal/ruvoclient/key_check.h"
#include "internal/ruvoclient/pacer.h"
#include "internal/ruvoclient/redact.h"
#include "internal/ruvoclient/request.h"
#include "internal/text/trim.h"
#include "stop/condition.h"

namespace ruvo::client {
namespace {

// Header values may not carry control characters (other than tab): a line
// break in the key would let it inject further headers.
bool isValidHeaderValue(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

bool isSuccess(long status) { return status >= 200 && status <= 299; }

void observe(const Observer& observer, std::string_view apiKey, std::string_view method,
             std::string_view path, const std::string& requestBody,
             const Result<HTTPResponse>& response, std::chrono::steady_clock::time_point started) {
  Exchange exchange{.method = method,
                    .path = path,
                    .duration = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started),
                    .requestBytes = requestBody.size()};
  if (response.error()) {
    exchange.failure = response.error().Text();
  } else {
    exchange.status = response.value().status;
    exchange.responseBytes = response.value().body.size();
  }
  std::string requestShown, responseShown;
  if (observer.wantsBodies) {
    requestShown = redactBody(requestBody, apiKey);
    exchange.requestBody = requestShown;
    if (!response.error()) {
      responseShown = redactBody(response.value().body, apiKey);
      exchange.responseBody = responseShown;
    }
  }
  observer.onExchange(exchange);
}

// What the service answered, read: success, the service's error, or the
// status with the body of whatever answered instead.
using Decoder = std::function<Result<void>(const JSON&)>;

Result<void> interpret(const HTTPResponse& response, const Decoder* decode) {
  const std::string& body = response.body;
  // Parsed once: a list of hundreds of records is the biggest answer, and
  // both the exception envelope and the answer are read from the one parse.
  const bool blank = text::trimSpace(body).empty();
  Result<JSON> parsed = blank ? Result<JSON>{} : parseJSON(body);
  std::optional<APIError> apiErr =
      blank || parsed.error() ? std::nullopt : apiExceptionIn(parsed.value());

  if (isSuccess(response.status)) {
    if (decode != nullptr && !blank) {
      Error err = parsed.error() ? parsed.error() : (*decode)(parsed.value()).error();
      // The service did the work but its answer cannot be read.
      if (err) {
        return {Error::OutcomeUnknown(Error::Wrap("failed to decode ruvo API response: ", err))};
      }
    }
    if (apiErr) return {Error::FromAPI(std::move(*apiErr))};
    return Result<void>::Success();
  }

  if (apiErr) return {Error::FromAPI(std::move(*apiErr))};
  Error err = Error::New("ruvo API returned status " + std::to_string(response.status) + ": " +
                         std::string(text::trimSpace(body)));
  // A server error without the service's envelope comes from something in
  // front of it (a gateway, a proxy), which cannot tell what the service did.
  return {response.status >= 500 ? Error::OutcomeUnknown(std::move(err)) : err};
}

double uniformDraw() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// The last attempt's error, saying how many were made, and leaving open
// what the service did when an earlier attempt may have reached it.
Error gaveUp(Error last, int attempts, bool earlierMayHaveActed) {
  if (attempts > 1) last = Error::Wrap("after " + std::to_string(attempts) + " attempts: ", last);
  return earlierMayHaveActed && !IsOutcomeUnknown(last) ? Error::OutcomeUnknown(std::move(last))
                                                        : last;
}

std::string secondsText(std::chrono::steady_clock::duration duration) {
  return std::to_string(std::chrono::ceil<std::chrono::seconds>(duration).count()) + " s";
}

// A request refused a wait that would end past its budget: the pause the
// service asked for (Retry-After), how much of it is left, and the budget.
Error waitPastBudget(std::chrono::seconds asked, std::chrono::steady_clock::duration left,
                     std::chrono::steady_clock::duration budgetLeft, const RetryBudget& budget) {
  std::string pause = "Retry-After";
  if (left + std::chrono::seconds(1) < asked) pause += ", " + secondsText(left) + " of it left";
  return Error::New("Ruvo asked to wait " + secondsText(asked) + " before further requests (" +
                    pause + "), longer than " + budget.maxElapsedName + " allows (" +
                    secondsText(budget.maxElapsed) + " per request, " +
                    secondsText(std::max(budgetLeft, {})) + " left): not waiting");
}

// `start` + `budget`, or the clock's end when that lies beyond it.
std::chrono::steady_clock::time_point deadlineOf(std::chrono::steady_clock::time_point start,
                                                 std::chrono::milliseconds budget) {
  const auto end = std::chrono::steady_clock::time_point::max();
  if (budget >= std::chrono::duration_cast<std::chrono::milliseconds>(end - start)) return end;
  return start + budget;
}

}  // namespace

Option WithBaseURL(std::string baseURL) {
  return [baseURL = std::move(baseURL)](Client& client) {
    const size_t end = baseURL.find_last_not_of('/');
    client.baseURL_ = end == std::string::npos ? std::string() : baseURL.substr(0, end + 1);
  };
}

Option WithObserver(Observer observer) {
  return [observer = std::move(observer)](Client& client) { client.observer_ = observer; };
}

Option WithRetryBudget(const RetryBudget& budget) {
  return [budget](Client& client) { client.retryBudget_ = budget; };
}

Option WithRateLimit(double requestsPerSecond) {
  return [requestsPerSecond](Client& client) { client.rateLimit_ = requestsPerSecond; };
}

Client::Client() : baseURL_(kDefaultBaseURL), httpClient_(std::make_unique<HTTP>()) {}

Client::~Client() = default;

std::shared_ptr<const Client> Client::New(std::string apiKey, const std::vector<Option>& opts) {
  std::shared_ptr<Client> client(new Client());
  client->apiKey_ = std::move(apiKey);
  for (const Option& opt : opts) opt(*client);
  client->pacer_ = std::make_unique<Pacer>(client->rateLimit_);
  client->keyCheck_ = std::make_unique<KeyCheck>();
  return client;
}

Result<void> Client::doRequest(stop::Token ctx, std::string_view method, const std::string& path,
                               const RequestBody* requestBody, const ResponseTarget* target,
                               Repeatable repeatable) const {
  HTTPRequest request{method, baseURL_ + path, {}, nullptr};

  std::string encodedBody;
  if (requestBody != nullptr) {
    Result<std::string> encoded = encodeJSON(requestBody->value);
    if (encoded.error())
      return {Error::Wrap("failed to encode ruvo API request: ", encoded.error())};
    encodedBody = std::move(encoded.value());
    request.body = &encodedBody;
  }

  if (!isValidHeaderValue(apiKey_)) {
    return {Error::New(
        "invalid value for header \"API-Key\": the API key contains a control character")};
  }
  request.headers.push_back("Accept: application/json");
  // libcurl drops a header whose value is empty unless it is written "Name;".
  request.headers.push_back(apiKey_.empty() ? "API-Key;" : "API-Key: " + apiKey_);
  if (request.body != nullptr) {
    request.headers.push_back("Content-Type: application/json");
    request.headers.push_back("Expect:");  // no "100-continue" round trip for larger bodies
  }

  const Decoder* decode = target != nullptr ? &target->decode : nullptr;
  const auto firstStarted = std::chrono::steady_clock::now();
  const auto deadline = deadlineOf(firstStarted, retryBudget_.maxElapsed);
  bool mayHaveActed = false;
  for (int attempt = 1;; ++attempt) {
    bool tryingKey = false;
    if (Error refused = keyCheck_->Pass(ctx, tryingKey)) return {refused};
    // A stop while waiting: Do sends nothing and says so.
    const Pacer::Admission admitted = pacer_->Admit(ctx, deadline);
    if (admitted.outcome == Pacer::Admission::Outcome::PausedPastDeadline) {
      keyCheck_->Settle(tryingKey, 0, Error());
      const Error refused = waitPastBudget(
          admitted.asked, admitted.left, deadline - std::chrono::steady_clock::now(), retryBudget_);
      return {gaveUp(refused, attempt - 1, mayHaveActed)};
    }
    const auto started = std::chrono::steady_clock::now();
    Result<HTTPResponse> response = httpClient_->Do(ctx, request);
    if (observer_.onExchange) {
      observe(observer_, apiKey_, method, path, encodedBody, response, started);
    }
    // A failed exchange has no answer, so no status and no Retry-After.
    const std::optional<std::chrono::seconds> retryAfter =
        response.ok() ? response.value().retryAfter : std::nullopt;
    const AttemptOutcome outcome{response.error() ? 0 : response.value().status,
                                 response.error() && IsOutcomeUnknown(response.error()),
                                 response.error() && IsTransient(response.error())};
    if (outcome.status == 429) {
      pacer_->Throttled(retryAfter);
    } else if (outcome.status != 0) {
      pacer_->Answered();
    }
    Result<void> result =
        response.ok() ? interpret(response.value(), decode) : Result<void>(response.error());
    keyCheck_->Settle(tryingKey, outcome.status, result.error());
    if (!result.error()) return result;

    if (!ShouldRetry(outcome, repeatable) || attempt > retryBudget_.maxRetries) {
      return {gaveUp(result.error(), attempt, mayHaveActed)};
    }
    const auto wait = BackoffDelay(attempt, retryBudget_, retryAfter, uniformDraw());
    const auto now = std::chrono::steady_clock::now();
    if (wait > deadline - now) {
      if (!retryAfter) return {gaveUp(result.error(), attempt, mayHaveActed)};
      const Error refused = waitPastBudget(*retryAfter, wait, deadline - now, retryBudget_);
      return {gaveUp(Error::Wrap(refused.Text() + ": ", result.error()), attempt, mayHaveActed)};
    }
    mayHaveActed = mayHaveActed || IsOutcomeUnknown(result.error());
    if (observer_.onRetry) {
      const std::string failure = response.error() ? response.error().Text() : std::string();
      observer_.onRetry(Retry{method, path, attempt, outcome.status, failure,
                              std::chrono::duration_cast<std::chrono::milliseconds>(wait)});
    }
    if (!stop::SleepUnlessStopped(ctx, wait))
      return {gaveUp(result.error(), attempt, mayHaveActed)};
  }
}

}  // namespace ruvo::client
