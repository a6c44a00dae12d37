/*
 * Each log call becomes one JSON line here. Write drops a disabled level, then under the logger's
 * mutex collects the fixed keys, the caller's fields and the calling thread's fields, in that
 * order, and passes the finished line to the sink. The message and text values go through Shown,
 * which needs the same mutex because it reads the secrets that Redact adds. A secret therefore has
 * to be registered before the line that might quote it is written.
 */
#include "framework/log/log.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "framework/log/local_time.h"

namespace framework::log {
namespace {

constexpr std::string_view kRedacted = "[REDACTED]";

// One set per thread, so reading and replacing it needs no lock. A reused thread keeps its old
// fields until they are cleared or replaced.
thread_local ThreadFields threadFields;

// hclog's names; go-plugin's client reads the level in any letter case.
const char* LevelName(Level level) {
  switch (level) {
    case Level::Trace:
      return "trace";
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warn:
      return "warn";
    case Level::Error:
      return "error";
    case Level::Off:
      break;
  }
  return "off";
}

// The form go-plugin's client parses, "2006-01-02T15:04:05.000000Z07:00":
// local time to the microsecond and the zone's offset (Z for UTC). A line
// whose timestamp does not parse is no log entry to it.
std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000;
  const LocalTime local = LocalTimeAt(seconds);
  char text[64];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local.fields);
  n += std::snprintf(text + n, sizeof text - n, ".%06lld", static_cast<long long>(micros));
  // Whole minutes: 19800 seconds give 330 and print as "+05:30". For -210 the sign is printed once
  // and labs keeps it out of both parts, giving "-03:30".
  const long offset = local.utcOffsetSeconds / 60;
  if (offset == 0) {
    std::snprintf(text + n, sizeof text - n, "Z");
  } else {
    std::snprintf(text + n, sizeof text - n, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                  std::labs(offset) / 60, std::labs(offset) % 60);
  }
  return text;
}

}  // namespace

std::optional<Level> ParseLevel(const char* setting) {
  if (setting == nullptr) return std::nullopt;
  std::string_view text(setting);
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  static constexpr std::pair<const char*, Level> kNames[] = {
      {"TRACE", Level::Trace}, {"JSON", Level::Trace}, {"DEBUG", Level::Debug},
      {"INFO", Level::Info},   {"WARN", Level::Warn},  {"ERROR", Level::Error},
      {"OFF", Level::Off},
  };
  for (const auto& [name, level] : kNames) {
    // The lengths must match first: strncasecmp over text.size() characters alone would take "INF"
    // for INFO.
    if (text.size() == std::char_traits<char>::length(name) &&
        strncasecmp(text.data(), name, text.size()) == 0) {
      return level;
    }
  }
  return Level::Trace;
}

Level LevelFromSettings(const char* providerSetting, const char* globalSetting) {
  // OFF is a parsed level too, so a provider setting of OFF wins over a global TRACE; only an
  // unset or blank one falls through.
  if (auto level = ParseLevel(providerSetting)) return *level;
  return ParseLevel(globalSetting).value_or(Level::Off);
}

std::string Logger::Shown(std::string_view text) const {
  std::string shown(text);
  for (const std::string& secret : secrets_) {
    // The search resumes behind the inserted mark, so a secret that is itself part of "[REDACTED]"
    // cannot match there again and keep the loop running.
    for (size_t at = shown.find(secret); at != std::string::npos;
         at = shown.find(secret, at + kRedacted.size())) {
      shown.replace(at, secret.size(), kRedacted);
    }
  }
  // Cutting comes after redaction; the other way round, a secret straddling the limit would leave
  // its first part in the line unrecognised. A character split by the cut is handled by the
  // replacing dump in Write.
  if (shown.size() > kMaxTextBytes) shown.resize(kMaxTextBytes);
  return shown;
}

void Logger::Write(Level level, std::string_view module, std::string_view message,
                   std::initializer_list<Field> fields) const {
  if (!Enabled(level)) return;
  // Held until the sink returns. The mutex is not recursive, so a sink must not write to or redact
  // through this same logger.
  std::lock_guard lock(mu_);
  nlohmann::ordered_json line;
  line["@level"] = LevelName(level);
  line["@message"] = Shown(message);
  line["@module"] = module;
  line["@timestamp"] = Timestamp();
  for (const Field& field : fields) {
    const auto* text = std::get_if<std::string_view>(&field.value);
    if (text != nullptr && text->empty()) continue;
    const std::string key(field.key);
    // The fixed keys are already present, so a caller's field named "@level" is dropped as well.
    if (line.contains(key)) continue;
    if (text != nullptr) {
      line[key] = Shown(*text);
    } else {
      std::visit([&](const auto& v) { line[key] = v; }, field.value);
    }
  }
  for (const auto& [key, value] : threadFields) {
    if (!value.empty() && !line.contains(key)) line[key] = Shown(value);
  }
  // Invalid UTF-8 in a text (a service's body, say) must not cost the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  sink_(text);
}

void Logger::Redact(std::string secret) {
  // An empty secret matches at every position, and the loop in Shown would then insert marks
  // without end.
  if (secret.empty()) return;
  std::lock_guard lock(mu_);
  if (std::find(secrets_.begin(), secrets_.end(), secret) == secrets_.end()) {
    secrets_.push_back(std::move(secret));
  }
}

Logger& Default() {
  static Logger logger(LevelFromSettings(std::getenv("TF_LOG_PROVIDER"), std::getenv("TF_LOG")),
                       [](std::string_view line) {
                         std::fwrite(line.data(), 1, line.size(), stderr);
                         std::fflush(stderr);
                       });
  return logger;
}

void Redact(std::string secret) { Default().Redact(std::move(secret)); }

void SetThreadFields(ThreadFields fields) { threadFields = std::move(fields); }

void ClearThreadFields() { threadFields.clear(); }

}  // namespace framework::log
