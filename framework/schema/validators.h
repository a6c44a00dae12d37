// Ready-made validators and defaults. Each failure is one error diagnostic on
// the attribute's path whose detail reads "Attribute <path> <description>,
// got: <value>".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/schema/schema.h"

namespace framework {

// The string's length in bytes must be at least `minimum`.
std::shared_ptr<const Validator> StringLengthAtLeast(int64_t minimum);

// The string must match `pattern` (RE2 syntax; anchors are the pattern's
// own), compiled once, when the first known value is validated. `message`
// serves as the description. A pattern that does not compile is a bug:
// std::invalid_argument from that validation.
std::shared_ptr<const Validator> StringRegexMatches(std::string_view pattern, std::string message);

// The number must be at least `minimum`.
std::shared_ptr<const Validator> Int64AtLeast(int64_t minimum);

// The number must be at least `minimum` and at most `maximum`.
std::shared_ptr<const Validator> Int64Between(int64_t minimum, int64_t maximum);

// The (Float64) number must be at least `minimum`.
std::shared_ptr<const Validator> Float64AtLeast(double minimum);

// A number as configurations write it: the shortest text that reads back
// as the same double ("0.5", "1e-07", "3").
std::string Float64Text(double number);

// A known boolean planned where the configuration is null.
std::shared_ptr<const Default> StaticBool(bool value);

}  // namespace framework
