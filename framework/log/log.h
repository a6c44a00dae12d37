// Log lines for Terraform's log. The plugin writes one JSON object per line to
// standard error ("@level", "@message", "@module", "@timestamp" and fields),
// the form in which go-plugin's client turns a plugin's output into log
// entries: Terraform files them under the plugin's name, at their own level,
// and filters them by TF_LOG_PROVIDER or TF_LOG. The plugin reads the same
// setting and drops lower levels itself, so a line that nobody sees costs one
// comparison: check Enabled() before building an expensive field.
//
// Nothing here knows what a line may disclose: callers redact secrets before
// they hand a value over.
//
// Thread-safety: every function may be called from any thread; each line is
// written whole.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace framework::log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

// One TF_LOG-style setting: TRACE, DEBUG, INFO, WARN, ERROR or OFF in any
// letter case, JSON for TRACE, surrounding blanks ignored. Any other text
// turns logging on at TRACE, as Terraform takes it; an unset (null) or blank
// setting yields nothing.
std::optional<Level> ParseLevel(const char* setting);

// The provider's level: TF_LOG_PROVIDER when set, else TF_LOG, else Off.
Level LevelFromSettings(const char* providerSetting, const char* globalSetting);

// One field of a line. Holds views of its key and text, so making one costs
// nothing; they must outlive the Write call.
struct Field {
  using Value = std::variant<std::string_view, int64_t, double, bool>;

  Field(std::string_view key, std::string_view text) : key(key), value(text) {}
  Field(std::string_view key, const char* text) : key(key), value(std::string_view(text)) {}
  Field(std::string_view key, const std::string& text) : key(key), value(std::string_view(text)) {}
  Field(std::string_view key, bool flag) : key(key), value(flag) {}
  Field(std::string_view key, double number) : key(key), value(number) {}
  template <std::integral Int>
  requires(!std::same_as<Int, bool>) Field(std::string_view key, Int number)
      : key(key), value(static_cast<int64_t>(number)) {}

  std::string_view key;
  Value value;
};

class Logger {
 public:
  // Receives each line, newline included, one call at a time.
  using Sink = std::function<void(std::string_view line)>;

  Logger(Level level, Sink sink) : level_(level), sink_(std::move(sink)) {}

  bool Enabled(Level level) const { return level != Level::Off && level >= level_; }

  // Writes one line when `level` is enabled, with the calling thread's
  // context fields (SetThreadFields) after `fields`; a key appears once, with
  // its first value, and a field of empty text is left out. A text longer
  // than kMaxTextBytes is cut there, so that the line stays one log entry.
  // Does nothing otherwise.
  void Write(Level level, std::string_view module, std::string_view message,
             std::initializer_list<Field> fields = {}) const;

  // Replaces `secret` by "[REDACTED]" wherever it appears in a later line's
  // message or texts, whoever wrote them: the last line of defence for a
  // credential that a diagnostic or an error may quote. Ignores an empty one.
  void Redact(std::string secret);

  static constexpr size_t kMaxTextBytes = size_t{16} * 1024;

 private:
  std::string Shown(std::string_view text) const;  // redacted and cut

  const Level level_;
  const Sink sink_;
  mutable std::mutex mu_;  // guards secrets_; one line at a time through sink_
  std::vector<std::string> secrets_;
};

// The plugin's logger: its level from the environment when first used, its
// lines on standard error.
Logger& Default();

inline bool Enabled(Level level) { return Default().Enabled(level); }

// Hides `secret` from every later line of the plugin's logger.
void Redact(std::string secret);

// Writes through the plugin's logger.
inline void Write(Level level, std::string_view module, std::string_view message,
                  std::initializer_list<Field> fields = {}) {
  Default().Write(level, module, message, fields);
}

// Fields that every line written on the calling thread carries until they
// are cleared or replaced: which protocol call the thread is serving, so
// that the lines of concurrent calls can be told apart.
using ThreadFields = std::vector<std::pair<std::string, std::string>>;
void SetThreadFields(ThreadFields fields);
void ClearThreadFields();

}  // namespace framework::log
