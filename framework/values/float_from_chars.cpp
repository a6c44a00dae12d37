#include "framework/values/float_from_chars.h"

#include <absl/strings/charconv.h>

namespace framework {

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  double parsed = 0;
  const absl::from_chars_result result = absl::from_chars(first, last, parsed);
  // Abseil sets a value out of range to infinity or zero; std leaves it.
  if (result.ec == std::errc()) value = parsed;
  return {result.ptr, result.ec};
}

}  // namespace framework
