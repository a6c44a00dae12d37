#include "internal/text/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::text {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t ", ""},
      {"  a b  ", "a b"},
      {"\t\n\v\f\r x \r\n", "x"},
      {"\u00a0\u0085\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000x\u3000", "x"},
      {"\u00a0\u3000x\u2028", "x"},
      {"\u0085\u1680\u2000y\u200a\u202f\u205f\u2029", "y"},
      // Zero-width space and U+180E are not white space.
      {"\u200bx\u200b", "\u200bx\u200b"},
      {"\u200bz\u180e", "\u200bz\u180e"},
      // Invalid UTF-8 is never white space, not even a lone 0x85 or 0xA0 byte.
      {"\xffx \xff", "\xffx \xff"},
      {" \xff ", "\xff"},
      {"\x85x\xa0", "\x85x\xa0"},
      // Truncated sequences at the end, one of them a truncated U+3000.
      {" \xc2", "\xc2"},
      {"x\xe3\x80", "x\xe3\x80"},
      {"caf\xc3\xa9 ", "caf\xc3\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimSpace(c.in), c.out) << c.in;
}

TEST(TrimSpace, ViewsTheGivenText) {
  const std::string text = " \u3000abc\n";
  const std::string_view trimmed = trimSpace(text);
  EXPECT_EQ(trimmed, "abc");
  EXPECT_EQ(trimmed.data(), text.data() + 4);
}

TEST(TrimmedUnlessBlank, IsNothingForABlankText) {
  EXPECT_EQ(trimmedUnlessBlank(""), std::nullopt);
  EXPECT_EQ(trimmedUnlessBlank(" \u00a0\n"), std::nullopt);
  EXPECT_EQ(trimmedUnlessBlank(" 192.0.2.10\t"), "192.0.2.10");
  EXPECT_EQ(trimmedUnlessBlank("\xff"), "\xff");
}

}  // namespace
}  // namespace ruvo::text
