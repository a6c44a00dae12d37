#include "internal/provider/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::provider {
namespace {

struct TextCase {
  std::string input;
  std::string want;
};

TEST(Quote, EscapesLikeGoQuoting) {
  const TextCase cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      // Invalid UTF-8 bytes one by one: stray, truncated, overlong, surrogate.
      {"\xff", R"("\xff")"},
      {"a\xc3", R"("a\xc3")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      // Printable runes stay as they are.
      {"é 日本 \U0001F600 \uFFFD", "\"é 日本 \U0001F600 \uFFFD\""},
      // Non-printable runes: other spaces, format, private use, tags, unassigned.
      {"\u0085\u00a0\u2028", R"("\u0085\u00a0\u2028")"},
      {"\u200b\ue000", R"("\u200b\ue000")"},
      {"\U000E0001\U0010FFFF", R"("\U000e0001\U0010ffff")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote(c.input), c.want);
  }
}

}  // namespace
}  // namespace ruvo::provider
