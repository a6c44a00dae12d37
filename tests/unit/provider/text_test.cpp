#include "internal/provider/text.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::provider {
namespace {

struct TextCase {
  std::string input;
  std::string want;
};

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  const TextCase cases[] = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\t\n\v\f\r x \r\n", "x"},
      {" \t ", ""},
      // U+00A0, U+3000, U+2028, U+0085, U+1680, U+2000, U+200A, U+202F, U+205F, U+2029
      {"\u00a0\u3000x\u2028", "x"},
      {"\u0085\u1680\u2000y\u200a\u202f\u205f\u2029", "y"},
      // Zero-width space and U+180E are not white space.
      {"\u200bz\u180e", "\u200bz\u180e"},
      // Invalid UTF-8 is never white space, not even a lone 0x85 or 0xA0 byte.
      {"\x85x\xa0", "\x85x\xa0"},
      {" \xff ", "\xff"},
      // A truncated U+3000 ends the text: no space.
      {"x\xe3\x80", "x\xe3\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimSpace(c.input), c.want) << quote(c.input);
  }
}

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

TEST(CaseHelpers, ChangeAndCompareASCIILettersOnly) {
  EXPECT_EQ(toUpper("cName-1.é"), "CNAME-1.é");
  EXPECT_EQ(toLower("HTTPS://Example.É"), "https://example.É");

  EXPECT_TRUE(equalFold("App.Zone.TEST", "app.zone.test"));
  EXPECT_TRUE(equalFold("", ""));
  EXPECT_FALSE(equalFold("zone.test", "zone.test."));
  EXPECT_FALSE(equalFold("a-b", "a_b"));
  EXPECT_FALSE(equalFold("é", "É"));
}

}  // namespace
}  // namespace ruvo::provider
