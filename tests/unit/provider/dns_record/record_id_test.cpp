/*
 * Pins down how a DNS record ID, two positive 64-bit numbers joined by a slash, is parsed and
 * written back. Accepted spellings must give both numbers and no diagnostics, refused ones no
 * value and a single error. The formatter writes the plain spelling, so a lenient input such as
 * "012/+345" would come back as "12/345".
 */
#include "internal/provider/dns_record/record_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ruvo::provider {
namespace {

TEST(ParseDNSRecordID, AcceptsCanonicalAndLenientForms) {
  struct Case {
    std::string id;
    int64_t domainID;
    int64_t recordID;
  };
  // Blanks around the whole ID are dropped, Unicode ones included, and a number may carry a plus
  // sign or leading zeros. A leading zero does not mean octal: "012" is 12.
  const Case cases[] = {
      {"12/345", 12, 345},
      {"  12/345 ", 12, 345},
      {"\n12/345\r\n", 12, 345},
      {"\u00a012/345\u3000", 12, 345},
      {"012/+345", 12, 345},
      {"+12/00345", 12, 345},
      {"9223372036854775807/1", INT64_MAX, 1},
  };
  for (const auto& c : cases) {
    framework::Diagnostics diags;
    const std::optional<DNSRecordID> got = parseDNSRecordID(c.id, "Invalid import ID", diags);
    EXPECT_TRUE(diags.empty()) << c.id << ": " << (diags.empty() ? "" : diags[0].detail);
    // Stops here on an empty result, since the checks below dereference it.
    ASSERT_TRUE(got.has_value()) << c.id;
    EXPECT_EQ(got->domainID, c.domainID) << c.id;
    EXPECT_EQ(got->recordID, c.recordID) << c.id;
  }
}

TEST(ParseDNSRecordID, ReportsTheFirstFailingPartWithTheTextAsGiven) {
  const std::string format = "expected import ID in domain_id/record_id format";
  struct Case {
    std::string id;
    std::string want;
  };
  // The shape is judged first, then domain_id, then record_id: "x/y" has two bad parts but only
  // the first is named, and "12/" has its slash, so it fails on record_id instead of the format.
  // Blanks beside the slash are not dropped. The message quotes the ID before trimming, with
  // control characters escaped.
  const Case cases[] = {
      {"", format},
      {"   ", format},
      {"12", format},
      {"12/345/", format},
      {"12/345/6", format},
      {"/345", R"(invalid domain_id in ID "/345")"},
      {"0/345", R"(invalid domain_id in ID "0/345")"},
      {"-1/345", R"(invalid domain_id in ID "-1/345")"},
      {"x/345", R"(invalid domain_id in ID "x/345")"},
      {"12 /345", R"(invalid domain_id in ID "12 /345")"},
      {"+/345", R"(invalid domain_id in ID "+/345")"},
      {"+-1/345", R"(invalid domain_id in ID "+-1/345")"},
      {"1_2/345", R"(invalid domain_id in ID "1_2/345")"},
      {"9223372036854775808/345", R"(invalid domain_id in ID "9223372036854775808/345")"},
      {"x/y", R"(invalid domain_id in ID "x/y")"},
      {"12/0", R"(invalid record_id in ID "12/0")"},
      {"12/-5", R"(invalid record_id in ID "12/-5")"},
      {"12/ 345", R"(invalid record_id in ID "12/ 345")"},
      {"12/", R"(invalid record_id in ID "12/")"},
      {" 12/x ", R"(invalid record_id in ID " 12/x ")"},
      {"\t12/x\n", R"(invalid record_id in ID "\t12/x\n")"},
  };
  for (const auto& c : cases) {
    // The caller's summary must come through unchanged, whichever one it passes.
    for (const std::string summary : {"Invalid import ID", "Invalid resource ID"}) {
      framework::Diagnostics diags;
      EXPECT_FALSE(parseDNSRecordID(c.id, summary, diags).has_value()) << c.id;
      ASSERT_EQ(diags.size(), 1u) << c.id;
      EXPECT_EQ(diags[0].severity, framework::Severity::Error);
      EXPECT_EQ(diags[0].summary, summary);
      EXPECT_EQ(diags[0].detail, c.want);
      EXPECT_FALSE(diags[0].path.has_value());
    }
  }
}

TEST(FormatDNSRecordID, WritesTheCanonicalForm) {
  EXPECT_EQ(formatDNSRecordID({.domainID = 12, .recordID = 345}), "12/345");
  EXPECT_EQ(formatDNSRecordID({.domainID = INT64_MAX, .recordID = 1}), "9223372036854775807/1");
}

}  // namespace
}  // namespace ruvo::provider
