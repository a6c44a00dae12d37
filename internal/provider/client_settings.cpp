/*
 * Declares the optional retry and rate settings of the provider and turns them into client
 * options. A configured value wins over the environment variable, and without either the client's
 * own default stays. The schema half and the reading half share the same constants, so attribute
 * name, variable and minimum agree between the documentation, the validator and the environment
 * check.
 */
#include "internal/provider/client_settings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/schema/validators.h"
#include "internal/provider/text.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

struct Setting {
  const char* attribute;
  const char* variable;
  // Inclusive; enforced by the schema validator for configured values and by valueOf for the
  // environment.
  int64_t minimum;
};

constexpr Setting kMaxRetries{"max_retries", "RUVO_MAX_RETRIES", 0};
constexpr Setting kRetryTimeout{"retry_timeout", "RUVO_RETRY_TIMEOUT", 1};
constexpr Setting kRequestsPerSecond{"requests_per_second", "RUVO_REQUESTS_PER_SECOND", 1};

framework::Attribute setting(const Setting& s, std::string description) {
  return framework::Attribute{
      .kind = framework::AttributeKind::Int64,
      .optional = true,
      .description = std::move(description) + " Also set by the " + s.variable +
                     " environment variable.",
      .validators = {framework::Int64AtLeast(s.minimum)}};
}

// The configured value, else the environment's; nothing when neither sets
// it, or when the variable holds no whole number at or above the minimum
// (an error then).
std::optional<int64_t> valueOf(const Setting& s, const framework::Int64Value& configured,
                               framework::Diagnostics& diags, bool& failed) {
  // The minimum is left to the attribute's validator here. A configured 0 counts as set and beats
  // the environment, while null and unknown fall through to it.
  if (configured.IsKnown()) return configured.Get();
  const char* env = std::getenv(s.variable);
  // An unset, empty or blank variable counts as not set rather than as an error.
  const std::string_view raw = env == nullptr ? "" : text::trimSpace(env);
  if (raw.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  // The end test refuses trailing text: "5s" parses as 5 but stops at the s. A number too large
  // for 64 bits is reported through ec.
  if (ec != std::errc() || end != raw.data() + raw.size() || value < s.minimum) {
    diags.AddAttributeError(framework::Path::Root(s.attribute), "Invalid environment variable",
                            std::string(s.variable) + " must be a whole number of at least " +
                                std::to_string(s.minimum) + ", got " + quote(raw) + ".");
    // Tells the caller this empty result apart from that of a setting nobody set.
    failed = true;
    return std::nullopt;
  }
  return value;
}

}  // namespace

framework::Attributes clientSettingsAttributes() {
  // A default budget supplies the numbers quoted below, so the descriptions follow the client's
  // defaults.
  const client::RetryBudget defaults;
  return {
      {kMaxRetries.attribute,
       setting(kMaxRetries,
               "How many times a request is tried again after Ruvo throttled it (HTTP 429), a "
               "gateway or an overloaded service answered (502, 503, 504), or the connection "
               "failed before any answer, waiting as Ruvo's Retry-After says or else with "
               "exponential backoff. A new record is sent again only where Ruvo cannot have "
               "made it (429, or a connection that was refused). Defaults to " +
                   std::to_string(defaults.maxRetries) + "; 0 turns retries off.")},
      {kRetryTimeout.attribute,
       setting(kRetryTimeout,
               "Seconds after a request's first attempt within which its retries must start. "
               "Defaults to " +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(defaults.maxElapsed).count()) +
                   ".")},
      {kRequestsPerSecond.attribute,
       setting(kRequestsPerSecond,
               "At most this many requests to Ruvo start each second, shared by every operation "
               "of the provider, for accounts whose rate limit is known. Without it the provider "
               "sends at once and, once Ruvo throttles it, slows down by itself.")},
  };
}

std::optional<std::vector<client::Option>> clientSettingsOptions(const clientSettings& settings,
                                                                 framework::Diagnostics& diags) {
  bool failed = false;
  // All three settings are read before the failure test, so several bad variables are reported
  // together.
  const std::optional<int64_t> retries = valueOf(kMaxRetries, settings.MaxRetries, diags, failed);
  const std::optional<int64_t> timeout = valueOf(kRetryTimeout, settings.RetryTimeout, diags, failed);
  const std::optional<int64_t> rate =
      valueOf(kRequestsPerSecond, settings.RequestsPerSecond, diags, failed);
  if (failed) return std::nullopt;

  client::RetryBudget budget;
  // Capped before narrowing to int: 5000000000 would not fit, and becomes 1000 without a
  // diagnostic.
  if (retries) budget.maxRetries = static_cast<int>(std::min<int64_t>(*retries, 1000));
  if (timeout) budget.maxElapsed = std::chrono::seconds(*timeout);
  // The budget is passed even when nothing was set, then holding the defaults. The rate limit is
  // added only when set, since its absence means no fixed rate.
  std::vector<client::Option> options{client::WithRetryBudget(budget)};
  if (rate) options.push_back(client::WithRateLimit(static_cast<double>(*rate)));
  return options;
}

}  // namespace ruvo::provider
