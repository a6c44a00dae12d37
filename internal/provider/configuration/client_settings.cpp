/*
 * Declares the provider block's retry and rate settings and turns their values into client
 * options. The schema and the later reading draw on the same constants and validators, so the
 * range a setting documents by its validator is the range enforced on a configured value and on
 * its environment variable. clientSettingsOptions reads the three settings through valueOf and
 * requestsPerSecondOf, collects their errors, and builds options only when there are none.
 */
#include "internal/provider/configuration/client_settings.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/schema/validators.h"
#include "framework/values/float_from_chars.h"
#include "internal/provider/quote.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// A whole-number setting and its range.
struct WholeSetting {
  // The attribute name serves as schema key, as the path of diagnostics and as the name in the
  // client's budget, so it is written once here. Both bounds are inclusive.
  const char* attribute;
  const char* variable;
  int64_t minimum;
  int64_t maximum;
};

// At most this many retries: more cannot fit in any sane retry_timeout.
constexpr WholeSetting kMaxRetries{"max_retries", "RUVO_MAX_RETRIES", 0, 1000};
// A day: no Terraform run waits longer on one request.
constexpr WholeSetting kRetryTimeout{"retry_timeout", "RUVO_RETRY_TIMEOUT", 1, 86400};

// The rate cap takes fractions: 0.5 is 30 requests a minute. Below one
// request every 100 seconds no plan would finish.
constexpr const char* kRequestsPerSecond = "requests_per_second";
constexpr const char* kRequestsPerSecondVariable = "RUVO_REQUESTS_PER_SECOND";
constexpr double kMinRequestsPerSecond = 0.01;

std::string withVariable(std::string description, const char* variable) {
  return std::move(description) + " Also set by the " + variable + " environment variable.";
}

std::shared_ptr<const framework::Validator> rangeOf(const WholeSetting& s) {
  return framework::Int64Between(s.minimum, s.maximum);
}

// Built on the first call and shared afterwards by the schema and by the check in
// requestsPerSecondOf, so both apply the same minimum.
const std::shared_ptr<const framework::Validator>& requestsPerSecondRange() {
  static const auto range = framework::Float64AtLeast(kMinRequestsPerSecond);
  return range;
}

framework::Attribute wholeSetting(const WholeSetting& s, std::string description) {
  return framework::Attribute{.kind = framework::AttributeKind::Int64,
                              .optional = true,
                              .description = withVariable(std::move(description), s.variable),
                              .validators = {rangeOf(s)}};
}

// A configured value known only at apply never met the schema's validators:
// they run again here, on the value Configure got.
bool inRange(const framework::Validator& range, const char* attribute,
             const framework::Value& value, framework::Diagnostics& diags) {
  // A separate list, so that the result reflects this check alone: an error already in `diags`
  // from another setting must not make a good value look out of range.
  framework::Diagnostics found;
  range.Validate(framework::Path::Root(attribute), value, found);
  diags.Append(found);
  return !found.HasError();
}

// The environment variable's text, trimmed; empty when it is not set.
std::string_view variableText(const char* variable) {
  const char* env = std::getenv(variable);
  return env == nullptr ? "" : text::trimSpace(env);
}

// The error sits on the attribute's path although the value came from the environment, and the
// text names the variable to correct, as in "RUVO_MAX_RETRIES must be a whole number between 0 and
// 1000, got" followed by the quoted text.
void invalidVariable(const char* attribute, const char* variable, const std::string& expected,
                     std::string_view got, framework::Diagnostics& diags) {
  diags.AddAttributeError(
      framework::Path::Root(attribute), "Invalid environment variable",
      std::string(variable) + " must be " + expected + ", got " + quote(got) + ".");
}

// The configured value, else the environment's; nothing when neither sets
// it, or when the value is out of range (an error in `diags` then).
std::optional<int64_t> valueOf(const WholeSetting& s, const framework::Int64Value& configured,
                               framework::Diagnostics& diags) {
  // Null and unknown both fail this test and go on to the environment variable. A known value
  // settles the matter: when it is out of range the result is an error, not a fallback to the
  // variable.
  if (configured.IsKnown()) {
    if (inRange(*rangeOf(s), s.attribute, framework::Value::Number(configured.Get()), diags)) {
      return configured.Get();
    }
    return std::nullopt;
  }
  const std::string_view raw = variableText(s.variable);
  // A variable that is set but holds only white space counts as not set, without an error.
  if (raw.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be checked as well:
  // "10s" parses as 10 but leaves the "s", and "1.5" leaves ".5". Text too large for int64_t sets
  // ec. "1001" for max_retries parses cleanly and fails only on the maximum.
  if (ec != std::errc() || end != raw.data() + raw.size() || value < s.minimum ||
      value > s.maximum) {
    invalidVariable(
        s.attribute, s.variable,
        "a whole number between " + std::to_string(s.minimum) + " and " + std::to_string(s.maximum),
        raw, diags);
    return std::nullopt;
  }
  return value;
}

// As valueOf, for the request rate.
std::optional<double> requestsPerSecondOf(const framework::Float64Value& configured,
                                          framework::Diagnostics& diags) {
  if (configured.IsKnown()) {
    if (inRange(*requestsPerSecondRange(), kRequestsPerSecond,
                framework::Value::Float64(configured.Get()), diags)) {
      return configured.Get();
    }
    return std::nullopt;
  }
  const std::string_view raw = variableText(kRequestsPerSecondVariable);
  if (raw.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = framework::FloatFromChars(raw.data(), raw.data() + raw.size(), value);
  // The finite test is needed beside the minimum: infinity is above 0.01, and a NaN compares false
  // with everything, so neither would be caught by the comparison alone. "0.5" passes, "0.001"
  // does not.
  if (ec != std::errc() || end != raw.data() + raw.size() || !std::isfinite(value) ||
      value < kMinRequestsPerSecond) {
    invalidVariable(kRequestsPerSecond, kRequestsPerSecondVariable,
                    "a number of at least " + framework::Float64Text(kMinRequestsPerSecond), raw,
                    diags);
    return std::nullopt;
  }
  return value;
}

}  // namespace

framework::Attributes clientSettingsAttributes() {
  // The descriptions take their defaults from a default-constructed budget, the same one
  // clientSettingsOptions starts from, so the documentation follows when the client's defaults
  // change.
  const client::RetryBudget defaults;
  return {
      {kMaxRetries.attribute,
       wholeSetting(kMaxRetries,
                    "How many times a request is tried again after Ruvo throttled it (HTTP 429), a "
                    "gateway or an overloaded service answered (502, 503, 504), or the connection "
                    "failed before any answer, waiting as Ruvo's Retry-After says or else with "
                    "exponential backoff. A new record is sent again only where Ruvo cannot have "
                    "made it (429, or a connection that was refused). Defaults to " +
                        std::to_string(defaults.maxRetries) + "; 0 turns retries off.")},
      {kRetryTimeout.attribute,
       wholeSetting(
           kRetryTimeout,
           "Seconds after a request's first attempt within which its retries must "
           "start; no request waits longer for Ruvo. When Ruvo asks for a longer wait "
           "(Retry-After), the request fails at once, naming the wait. Defaults to " +
               std::to_string(
                   std::chrono::duration_cast<std::chrono::seconds>(defaults.maxElapsed).count()) +
               ".")},
      {kRequestsPerSecond,
       framework::Attribute{
           .kind = framework::AttributeKind::Float64,
           .optional = true,
           .description = withVariable(
               "At most this many requests to Ruvo start each second, shared by every operation "
               "of the provider, for accounts whose rate limit is known; fractions allowed (0.5 "
               "is 30 requests a minute). Without it the provider sends at once and, once Ruvo "
               "throttles it, slows down by itself.",
               kRequestsPerSecondVariable),
           .validators = {requestsPerSecondRange()}}},
  };
}

std::optional<std::vector<client::Option>> clientSettingsOptions(const ClientSettings& settings,
                                                                 framework::Diagnostics& diags) {
  // Every setting is read, so that each fault is reported; any fault fails
  // them all.
  framework::Diagnostics found;
  // The three results share one list of errors. An empty result is ambiguous by itself, as it
  // means either not set or invalid; only found.HasError() below tells the two apart.
  const std::optional<int64_t> retries = valueOf(kMaxRetries, settings.MaxRetries, found);
  const std::optional<int64_t> timeout = valueOf(kRetryTimeout, settings.RetryTimeout, found);
  const std::optional<double> rate = requestsPerSecondOf(settings.RequestsPerSecond, found);
  // Appended before the test, so that diagnostics which are not errors reach the caller too.
  // Testing `found` rather than `diags` keeps earlier errors of the caller from failing these
  // settings.
  diags.Append(found);
  if (found.HasError()) return std::nullopt;

  client::RetryBudget budget;
  budget.maxElapsedName = kRetryTimeout.attribute;
  // The test is whether a value is present, not whether it is non-zero: an explicit 0 replaces the
  // default and turns retries off. The range check has already limited the value to 1000, so the
  // cast to int loses nothing.
  if (retries) budget.maxRetries = static_cast<int>(*retries);
  if (timeout) budget.maxElapsed = std::chrono::seconds(*timeout);
  // The retry budget is passed even when nothing was set, while the rate limit is added only when
  // there is one. The result therefore holds one or two options and is never an empty list.
  std::vector<client::Option> options{client::WithRetryBudget(budget)};
  if (rate) options.push_back(client::WithRateLimit(*rate));
  return options;
}

}  // namespace ruvo::provider
