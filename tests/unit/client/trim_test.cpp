#include "internal/ruvoclient/trim.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"  a b  ", "a b"},
      {"\t\n\v\f\r x \r\n", "x"},
      {"\u00a0\u0085\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000x\u3000", "x"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not white space
      {"\xffx \xff", "\xffx \xff"},          // invalid UTF-8 stops trimming
      {" \xc2", "\xc2"},                     // truncated sequence at the end
      {"caf\xc3\xa9 ", "caf\xc3\xa9"},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trimSpace(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ruvo::client
