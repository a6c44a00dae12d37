/*
 * Compares escapePathSegment with a table: ASCII letters, digits and the marks - . _ ~ $ & + : = @
 * pass through, while the other bytes tried become a percent sign and two upper-case hex digits,
 * so a two-byte UTF-8 letter yields two escapes.
 */
#include "internal/ruvoclient/path_escape.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

TEST(EscapePathSegment, EscapesEveryByteOutsideTheKeptSet) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The case with a NUL byte passes its length, 5, because a string made from the bare literal
  // would end after "nul".
  const Case cases[] = {
      {"www.example-1.com", "www.example-1.com"},
      {"Mixed.CASE.Example", "Mixed.CASE.Example"},
      {"a_b~c$d&e+f:g=h@i", "a_b~c$d&e+f:g=h@i"},
      {"a/b", "a%2Fb"},
      {"a;b,c?d", "a%3Bb%2Cc%3Fd"},
      {"with space", "with%20space"},
      {"percent%", "percent%25"},
      {"hash#", "hash%23"},
      {"..", ".."},
      {"caf\xc3\xa9.example", "caf%C3%A9.example"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"\x7f\xff", "%7F%FF"},
      {" trailing. ", "%20trailing.%20"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(escapePathSegment(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ruvo::client
