/*
 * Turns the service client's observer callbacks into structured log lines. clientLogOption checks
 * the log level, registers the API key for redaction and gives the callbacks to the client. For an
 * exchange, logExchange writes the summary line first and then passes both bodies to logBody,
 * which cuts them with partLength; a retry gets a single line. Nothing is kept here between calls.
 */
#include "internal/provider/configuration/client_log.h"

#include <chrono>
#include <string_view>

#include "framework/log/log.h"

namespace ruvo::provider {
namespace {

namespace log = framework::log;

constexpr std::string_view kModule = "provider.api";

// go-plugin's client reads a plugin's log lines through a 64 KiB buffer and
// takes a longer one for plain text; a body goes out in parts well below
// that, even if escaping made every byte six.
constexpr size_t kBodyPartBytes = size_t{8} * 1024;

// The length of the next part of `rest`, not splitting a UTF-8 sequence.
size_t partLength(std::string_view rest) {
  if (rest.size() <= kBodyPartBytes) return rest.size();
  size_t length = kBodyPartBytes;
  // rest[length] is the first byte of the next part. A continuation byte (10xxxxxx) there means
  // the cut falls inside a character, so it moves back, at most three bytes because a UTF-8
  // sequence has at most four: 8192 can become 8189 but no less, even for text that is not UTF-8.
  while (length > kBodyPartBytes - 3 && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) {
    --length;
  }
  return length;
}

void logBody(std::string_view message, const client::Exchange& exchange, std::string_view body) {
  if (body.empty()) return;
  // The parts are collected before any is written because each line carries the total: 20000 ASCII
  // bytes give parts 1 to 3 of 3, with 8192, 8192 and 3616 bytes.
  std::vector<std::string_view> parts;
  for (std::string_view rest = body; !rest.empty();) {
    const size_t length = partLength(rest);
    parts.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    log::Write(log::Level::Trace, kModule, message,
               {{"method", exchange.method},
                {"path", exchange.path},
                {"part", i + 1},
                {"parts", parts.size()},
                {"body", parts[i]}});
  }
}

void logExchange(const client::Exchange& exchange) {
  log::Write(log::Level::Debug, kModule, "Ruvo API request",
             {{"method", exchange.method},
              {"path", exchange.path},
              {"status", exchange.status},
              {"error", exchange.failure},
              {"duration_ms", std::chrono::duration<double, std::milli>(exchange.duration).count()},
              {"request_bytes", exchange.requestBytes},
              {"response_bytes", exchange.responseBytes}});
  logBody("Ruvo API request body", exchange, exchange.requestBody);
  logBody("Ruvo API response body", exchange, exchange.responseBody);
}

void logRetry(const client::Retry& retry) {
  log::Write(log::Level::Debug, kModule, "Ruvo API request retried",
             {{"method", retry.method},
              {"path", retry.path},
              {"attempt", retry.attempt},
              {"status", retry.status},
              {"error", retry.failure},
              {"wait_ms", retry.wait.count()}});
}

}  // namespace

std::optional<client::Option> clientLogOption(const std::string& apiKey) {
  if (!log::Enabled(log::Level::Error)) return std::nullopt;
  // Comes before the Debug check, since a log at a level between Error and Debug still writes
  // lines, and those must hide the key too.
  log::Redact(apiKey);
  if (!log::Enabled(log::Level::Debug)) return std::nullopt;
  return client::WithObserver({.onExchange = logExchange,
                               .onRetry = logRetry,
                               .wantsBodies = log::Enabled(log::Level::Trace)});
}

}  // namespace ruvo::provider
