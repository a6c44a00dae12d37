/*
 * Checks how the text of an import ID is parsed into a variant, which holds either a numeric
 * domain and record ID or a record name made of hostname, type and optional content. A good text
 * gives a value; a bad one gives std::nullopt and a single error that explains the problem and
 * then lists the accepted forms. The last test covers the opposite direction, joining the parts of
 * a name into text the parser reads.
 */
#include "internal/provider/dns_record/import_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ruvo::provider {
namespace {

// The tail expected on each parse error. Details are compared as whole strings, so a change to the
// parser's wording, or to the two leading newlines that set this paragraph apart, has to be made
// here too.
constexpr std::string_view kForms =
    "\n\nAn import ID is the record's ID, \"<domain_id>/<record_id>\" (for example \"12/345\"), "
    "or its name: \"<hostname>/<TYPE>\" (for example \"www.example.com/A\"), or "
    "\"<hostname>/<TYPE>/<content>\" to pick one of several records of that name and type (for "
    "example \"www.example.com/A/192.0.2.10\").";

TEST(ParseDNSRecordImportID, RecordIDsReadAsBefore) {
  // The second form shows the leniency to keep: outer blanks are dropped, a leading zero does not
  // mean octal (012 is 12, not 10) and a plus sign is accepted.
  for (const char* id : {"12/345", " 012/+345\n"}) {
    framework::Diagnostics diags;
    const std::optional<DNSRecordImportID> got = parseDNSRecordImportID(id, diags);
    ASSERT_TRUE(got.has_value()) << id;
    // Checked before std::get, which throws if the variant holds the other alternative.
    ASSERT_TRUE(std::holds_alternative<DNSRecordID>(*got)) << id;
    EXPECT_EQ(std::get<DNSRecordID>(*got).domainID, 12);
    EXPECT_EQ(std::get<DNSRecordID>(*got).recordID, 345);
    EXPECT_TRUE(diags.empty());
  }
}

TEST(ParseDNSRecordImportID, NamesReadAsHostnameTypeAndContent) {
  struct Case {
    std::string id;
    std::string hostname;
    std::string type;
    std::optional<std::string> content;
  };
  const Case cases[] = {
      {"www.zone.test/A", "www.zone.test", "A", std::nullopt},
      {" WWW.Zone.Test./ cname \n", "WWW.Zone.Test", "CNAME", std::nullopt},
      {"zone.test/MX/10 mail.zone.test.", "zone.test", "MX", "10 mail.zone.test."},
      // Everything after the second "/" is the content, slashes included.
      {"zone.test/TXT/v=a/b/c", "zone.test", "TXT", "v=a/b/c"},
      {"_sip._tcp.zone.test/SRV/10 60 5060 sip.zone.test", "_sip._tcp.zone.test", "SRV",
       "10 60 5060 sip.zone.test"},
      {"*.zone.test/a/192.0.2.1", "*.zone.test", "A", "192.0.2.1"},
  };
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    const std::optional<DNSRecordImportID> got = parseDNSRecordImportID(c.id, diags);
    ASSERT_TRUE(got.has_value()) << c.id << ": " << (diags.empty() ? "" : diags[0].detail);
    ASSERT_TRUE(std::holds_alternative<DNSRecordName>(*got)) << c.id;
    const DNSRecordName& name = std::get<DNSRecordName>(*got);
    EXPECT_EQ(name.hostname, c.hostname) << c.id;
    EXPECT_EQ(name.type.Text(), c.type) << c.id;
    // Compares optionals, so a missing content and an empty one would not pass for each other.
    EXPECT_EQ(name.content, c.content) << c.id;
  }
}

TEST(ParseDNSRecordImportID, EveryBadFormSaysWhatIsWrongAndShowsTheForms) {
  struct Case {
    std::string id;
    std::string detail;  // before the forms
  };
  const Case cases[] = {
      {"12", "expected import ID in domain_id/record_id format"},
      {"12/345/6", "expected import ID in domain_id/record_id format"},
      {"x/345", R"(invalid domain_id in ID "x/345")"},
      {"12/x", R"(invalid record_id in ID "12/x")"},
      {"www.zone.test",
       R"(The import ID "www.zone.test" names no record type after the hostname: expected )"
       R"("<hostname>/<TYPE>", for example "www.zone.test/A".)"},
      {"www.zone.test/ /x",
       R"(The import ID "www.zone.test/ /x" names no record type after the hostname: expected )"
       R"("<hostname>/<TYPE>", for example "www.zone.test/A".)"},
      {"www.zone.test/A-B",
       R"(The record type "A-B" of import ID "www.zone.test/A-B" is not a record type: a type is )"
       R"(letters and digits, such as A, AAAA, CNAME, MX or TXT.)"},
      {"www.zone.test/A/ ",
       R"(The import ID "www.zone.test/A/ " ends in an empty content: leave out the last "/" to )"
       R"(import the one A record of "www.zone.test", or give the content after it.)"},
      {"www..zone.test/A",
       R"(The import ID "www..zone.test/A" does not begin with a valid hostname: Attribute )"
       R"(hostname must be a valid fully-qualified hostname, got: www..zone.test.)"},
      {"bücher.zone.test/A",
       R"(The import ID "bücher.zone.test/A" does not begin with a valid hostname: Attribute )"
       R"(hostname must be a valid fully-qualified hostname, got: bücher.zone.test. DNS holds )"
       R"(a name with letters outside ASCII in its Punycode form: "xn--bcher-kva.zone.test".)"},
  };
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    EXPECT_FALSE(parseDNSRecordImportID(c.id, diags).has_value()) << c.id;
    ASSERT_EQ(diags.size(), 1u) << c.id;
    EXPECT_EQ(diags[0].severity, framework::Severity::Error);
    EXPECT_EQ(diags[0].summary, "Invalid import ID");
    // kForms is converted first because a std::string and a std::string_view have no common
    // operator+ before C++26.
    EXPECT_EQ(diags[0].detail, c.detail + std::string(kForms)) << c.id;
    // The error carries no attribute path, since the import ID is not an attribute of the
    // configuration.
    EXPECT_FALSE(diags[0].path.has_value());
  }
}

// The type comes out in upper case and the content unchanged. A slash in the content needs no
// escaping, because the parser takes everything after the second slash as content.
TEST(FormatDNSRecordName, JoinsTheParts) {
  const client::RecordType mx("mx");
  EXPECT_EQ(formatDNSRecordName("zone.test", mx, std::nullopt), "zone.test/MX");
  EXPECT_EQ(formatDNSRecordName("zone.test", mx, "10 a/b."), "zone.test/MX/10 a/b.");
}

}  // namespace
}  // namespace ruvo::provider
