/*
 * Implements the ready-made checks and the boolean default as small classes hidden behind factory
 * functions. Each Validate returns early for a value that is not known or that passes, and
 * otherwise adds one attribute error whose detail FailureDetail builds from the validator's own
 * Description. The regex check alone changes after construction: it compiles its pattern on first
 * use.
 */
#include "framework/schema/validators.h"

#include <re2/re2.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace framework {
namespace {

// The description is worded to follow the path: for a path that prints as name, a minimum of 3 and
// the value "ab" give "Attribute name string length must be at least 3, got: 2".
std::string FailureDetail(const Path& path, const std::string& description,
                          const std::string& got) {
  return "Attribute " + path.String() + " " + description + ", got: " + got;
}

class StringLengthAtLeastValidator : public Validator {
 public:
  explicit StringLengthAtLeastValidator(int64_t minimum) : minimum_(minimum) {}

  std::string Description() const override {
    return "string length must be at least " + std::to_string(minimum_);
  }

  void Validate(const Path& path, const Value& value, Diagnostics& diags) const override {
    if (!value.IsKnown()) return;
    // size() counts bytes, so a character outside ASCII counts more than once: "é" in UTF-8 has
    // length 2. The cast keeps the comparison signed, so a negative minimum passes every string
    // instead of turning into a huge unsigned number.
    const auto length = static_cast<int64_t>(value.AsString().size());
    if (length >= minimum_) return;
    diags.AddAttributeError(path, "Invalid Attribute Value Length",
                            FailureDetail(path, Description(), std::to_string(length)));
  }

 private:
  int64_t minimum_;
};

class StringRegexValidator : public Validator {
 public:
  // The pattern is copied, because compiling waits until the first match and the caller's view may
  // be gone by then.
  StringRegexValidator(std::string_view pattern, std::string message)
      : patternText_(pattern), message_(std::move(message)) {}

  std::string Description() const override { return message_; }

  void Validate(const Path& path, const Value& value, Diagnostics& diags) const override {
    if (!value.IsKnown()) return;
    // PartialMatch looks for the pattern anywhere in the text: without anchors, [a-z]+ accepts
    // "12ab", while ^[a-z]+$ rejects it.
    if (RE2::PartialMatch(value.AsString(), pattern())) return;
    diags.AddAttributeError(path, "Invalid Attribute Value Match",
                            FailureDetail(path, Description(), value.AsString()));
  }

 private:
  // Compiled at the first value to match: every plugin process builds every
  // schema, and most never validate a known value.
  const RE2& pattern() const {
    // Threads that arrive during the compile wait for it. If the lambda throws, call_once leaves
    // the flag unset, so the next known value compiles again and throws again rather than reaching
    // a pattern that is not ok.
    std::call_once(compiled_, [this] {
      pattern_ = std::make_unique<const RE2>(patternText_);
      if (!pattern_->ok()) {
        throw std::invalid_argument("invalid pattern " + patternText_ + ": " + pattern_->error());
      }
    });
    return *pattern_;
  }

  std::string patternText_;
  std::string message_;
  mutable std::once_flag compiled_;
  mutable std::unique_ptr<const RE2> pattern_;  // matching is safe from any number of threads
};

class Int64AtLeastValidator : public Validator {
 public:
  explicit Int64AtLeastValidator(int64_t minimum) : minimum_(minimum) {}

  std::string Description() const override {
    return "value must be at least " + std::to_string(minimum_);
  }

  void Validate(const Path& path, const Value& value, Diagnostics& diags) const override {
    // The known check comes first, so AsNumber is read only from a known value. A value equal to
    // the minimum passes.
    if (!value.IsKnown() || value.AsNumber() >= minimum_) return;
    diags.AddAttributeError(path, "Invalid Attribute Value",
                            FailureDetail(path, Description(), std::to_string(value.AsNumber())));
  }

 private:
  int64_t minimum_;
};

class Int64BetweenValidator : public Validator {
 public:
  Int64BetweenValidator(int64_t minimum, int64_t maximum) : minimum_(minimum), maximum_(maximum) {}

  std::string Description() const override {
    return "value must be between " + std::to_string(minimum_) + " and " + std::to_string(maximum_);
  }

  void Validate(const Path& path, const Value& value, Diagnostics& diags) const override {
    // Both ends are inclusive: with 1 and 10, the values 1 and 10 pass and 11 is reported.
    if (!value.IsKnown() || (value.AsNumber() >= minimum_ && value.AsNumber() <= maximum_)) return;
    diags.AddAttributeError(path, "Invalid Attribute Value",
                            FailureDetail(path, Description(), std::to_string(value.AsNumber())));
  }

 private:
  int64_t minimum_;
  int64_t maximum_;
};

class Float64AtLeastValidator : public Validator {
 public:
  explicit Float64AtLeastValidator(double minimum) : minimum_(minimum) {}

  std::string Description() const override {
    // Float64Text keeps the bound short: 0.5 reads as 0.5, where std::to_string would give
    // 0.500000.
    return "value must be at least " + Float64Text(minimum_);
  }

  void Validate(const Path& path, const Value& value, Diagnostics& diags) const override {
    if (!value.IsKnown() || value.AsFloat64() >= minimum_) return;
    diags.AddAttributeError(path, "Invalid Attribute Value",
                            FailureDetail(path, Description(), Float64Text(value.AsFloat64())));
  }

 private:
  double minimum_;
};

class StaticBoolDefault : public Default {
 public:
  explicit StaticBoolDefault(bool value) : value_(value) {}
  std::string Description() const override { return "value defaults to " + Text(); }
  std::string MarkdownDescription() const override { return "value defaults to `" + Text() + "`"; }
  Value DefaultValue() const override { return Value::Bool(value_); }

 private:
  std::string Text() const { return value_ ? "true" : "false"; }
  bool value_;
};

}  // namespace

std::shared_ptr<const Validator> StringLengthAtLeast(int64_t minimum) {
  return std::make_shared<StringLengthAtLeastValidator>(minimum);
}

std::shared_ptr<const Validator> StringRegexMatches(std::string_view pattern, std::string message) {
  return std::make_shared<StringRegexValidator>(pattern, std::move(message));
}

std::shared_ptr<const Validator> Int64AtLeast(int64_t minimum) {
  return std::make_shared<Int64AtLeastValidator>(minimum);
}

std::shared_ptr<const Validator> Int64Between(int64_t minimum, int64_t maximum) {
  return std::make_shared<Int64BetweenValidator>(minimum, maximum);
}

std::shared_ptr<const Validator> Float64AtLeast(double minimum) {
  return std::make_shared<Float64AtLeastValidator>(minimum);
}

std::string Float64Text(double number) {
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 leave room.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, number);
  // to_chars writes no terminating zero, hence the string is built from the range up to end.
  return ec == std::errc() ? std::string(text, end) : std::to_string(number);
}

std::shared_ptr<const Default> StaticBool(bool value) {
  return std::make_shared<StaticBoolDefault>(value);
}

}  // namespace framework
