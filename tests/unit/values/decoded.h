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
// reports exactly one decoding error when it fails, and nothing otherwise.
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
  EXPECT_FALSE(diags[0].path.has_value());
  result.error = diags[0].detail;
  return result;
}

}  // namespace framework::testing
