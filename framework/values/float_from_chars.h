// std::from_chars for a double, which the macOS toolchain's libc++ lacks:
// the same contract (decimal or exponent form, correctly rounded, the
// whole of [first, last) or a prefix, `value` untouched on failure), from
// Abseil's implementation on every platform. Safe from any thread.
#pragma once

#include <charconv>

namespace framework {

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

}  // namespace framework
