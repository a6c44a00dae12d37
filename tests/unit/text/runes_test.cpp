/*
 * Checks that a reader splits text into runes without losing a byte. A helper drains the reader
 * into pairs of code point and bytes, and the table compares those pairs for valid, invalid and
 * mixed text.
 */
#include "internal/text/runes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruvo::text {
namespace {

// Each rune as its code point, or -1 and its byte for a byte of an invalid
// sequence.
std::vector<std::pair<long, std::string>> Read(std::string_view text) {
  std::vector<std::pair<long, std::string>> runes;
  for (RuneReader reader(text); !reader.Done();) {
    const Rune rune = reader.Next();
    // An invalid byte has no value, so -1 stands for it, which no code point can equal.
    runes.emplace_back(rune.value ? static_cast<long>(*rune.value) : -1, std::string(rune.bytes));
  }
  return runes;
}

TEST(RuneReader, ReadsValidRunesWholeAndInvalidSequencesByteByByte) {
  using Runes = std::vector<std::pair<long, std::string>>;
  struct Case {
    std::string name;
    std::string text;
    Runes want;
  };
  // An invalid sequence is not skipped as a unit: e3 80 lacks its third byte and yields two
  // entries, and reading recovers at the next valid rune.
  const Case cases[] = {
      {"empty", "", {}},
      {"ascii and wider",
       "a\u00e9\u65e5\U0001F600",
       {{'a', "a"}, {0xE9, "\u00e9"}, {0x65E5, "\u65e5"}, {0x1F600, "\U0001F600"}}},
      {"stray continuation", "\x80z", {{-1, "\x80"}, {'z', "z"}}},
      {"truncated", "\xe3\x80", {{-1, "\xe3"}, {-1, "\x80"}}},
      {"overlong", "\xc0\xaf", {{-1, "\xc0"}, {-1, "\xaf"}}},
      {"surrogate", "\xed\xa0\x80", {{-1, "\xed"}, {-1, "\xa0"}, {-1, "\x80"}}},
      {"beyond U+10FFFF",
       "\xf4\x90\x80\x80",
       {{-1, "\xf4"}, {-1, "\x90"}, {-1, "\x80"}, {-1, "\x80"}}},
      {"valid again after a bad byte", "\xff\u3000", {{-1, "\xff"}, {0x3000, "\u3000"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.want) << c.name;
}

}  // namespace
}  // namespace ruvo::text
