/*
 * Builds a RecordType from raw text and checks its normalized text, its predicates and its
 * equality. Surrounding blanks, Unicode ones included, are dropped and ASCII letters upper-cased;
 * the predicates need the whole text to match, so "A A" is not an A.
 */
#include "internal/ruvoclient/record_type.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::client {
namespace {

TEST(RecordType, IsTheTrimmedUpperCasedTypeOnly) {
  struct Case {
    std::string in;
    std::string text;
    bool a, aaaa, cname;
  };
  const Case cases[] = {
      {"A", "A", true, false, false},
      {" a\n", "A", true, false, false},
      {"\u00a0aaaa\u3000", "AAAA", false, true, false},
      {"cName", "CNAME", false, false, true},
      {"txt", "TXT", false, false, false},
      {"", "", false, false, false},
      // Nothing but trimming and ASCII case: inner blanks and other letters stay.
      {"A A", "A A", false, false, false},
      {"\u00e9", "\u00e9", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const RecordType type(c.in);
    EXPECT_EQ(type.Text(), c.text);
    EXPECT_EQ(type.IsA(), c.a);
    EXPECT_EQ(type.IsAAAA(), c.aaaa);
    EXPECT_EQ(type.IsCNAME(), c.cname);
    // CNAME and unknown types are not address types.
    EXPECT_EQ(type.IsAddress(), c.a || c.aaaa);
  }
  // Equality works on the normalized text, so differing blanks and letter case do not matter.
  EXPECT_EQ(RecordType(" cname"), RecordType("CNAME "));
  EXPECT_NE(RecordType("A"), RecordType("AAAA"));
}

}  // namespace
}  // namespace ruvo::client
