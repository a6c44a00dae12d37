// A codec's outcome for the codec tests: the value, or the reason of the
// one decoding error it reports.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/diag/diagnostics.h"
#include "framework/values/codec.h"
#include "framework/values/value.h"

namespace framework::testing {

struct Decoded {
  std::optional<Value> value;
  std::string error;
};

// Runs `decode` (a codec call given the diagnostics) and checks that it
// reports exactly one decoding error when it fails, and nothing otherwise;
// a failure the detail places at an attribute (".ttl: ...") carries that
// attribute's path, any other none.
template <typename Decode>
Decoded Outcome(const Decode& decode) {
  Diagnostics diags;
  Decoded result{decode(diags), ""};
  if (result.value) {
    EXPECT_TRUE(diags.empty());
    return result;
  }
  EXPECT_EQ(diags.size(), 1u);
  if (diags.empty()) return result;
  EXPECT_EQ(diags[0].severity, Severity::Error);
  EXPECT_EQ(diags[0].summary, kDecodeError);
  result.error = diags[0].detail;
  const bool placed = result.error.starts_with(".") || result.error.starts_with("[");
  EXPECT_EQ(diags[0].path.has_value(), placed) << result.error;
  if (placed && diags[0].path) {
    const std::string where = result.error.substr(0, result.error.find(": "));
    EXPECT_EQ((where.starts_with(".") ? "." : "") + diags[0].path->String(), where);
  }
  return result;
}

}  // namespace framework::testing
