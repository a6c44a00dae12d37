// FloatFromChars keeps std::from_chars's contract for a double.
#include "framework/values/float_from_chars.h"

#include <gtest/gtest.h>

#include <string_view>
#include <system_error>

namespace framework {
namespace {

// Parsing stops at the first character that cannot continue the number, so "12x" consumes 2. An
// out-of-range number is still consumed whole: all 5 characters of "1e400".
TEST(FloatFromChars, ParsesAsStdFromCharsDoes) {
  // No input below parses to this value, so finding it afterwards proves that a failed parse left
  // the output alone.
  constexpr double kUntouched = -7.25;
  const struct {
    std::string_view text;
    std::errc ec;
    size_t consumed;
    double value;
  } cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"0.1", std::errc(), 3, 0.1},  // correctly rounded: the same double as the literal
      {"-2.5e3", std::errc(), 6, -2500},
      {"9007199254740993", std::errc(), 16, 9007199254740992.0},  // ties to even
      {"12x", std::errc(), 2, 12},
      {"1e400", std::errc::result_out_of_range, 5, kUntouched},
      {"abc", std::errc::invalid_argument, 0, kUntouched},
      {"", std::errc::invalid_argument, 0, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Set anew for each case, or an earlier result could pass for an untouched one.
    double value = kUntouched;
    const auto [end, ec] = FloatFromChars(c.text.data(), c.text.data() + c.text.size(), value);
    EXPECT_EQ(ec, c.ec);
    EXPECT_EQ(end - c.text.data(), static_cast<std::ptrdiff_t>(c.consumed));
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
}  // namespace framework
