/*
 * Checks how a record name from an import ID is resolved to a numeric ID within the records of one
 * zone. The tests share a constant zone that holds both unique and ambiguous records, and the
 * expected IDs and messages are tied to its entries. A name that fits one record gives its ID. If
 * several fit, or none, the result is std::nullopt and one error that lists the records at that
 * hostname, each with an import ID that would select it.
 */
#include "internal/provider/dns_record/record_by_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ruvo::provider {
namespace {

// The zone's name and ID both appear in the message for a hostname without records, so changing
// them changes the expected text.
const client::RootDomain kRoot{.ID = 1, .Name = "zone.test"};

// An empty node stands for the apex, whose hostname is the zone name without a leading dot. The
// fields not named here keep their defaults.
client::DNSRecord Record(int64_t id, const std::string& node, const std::string& type,
                         const std::string& content, const std::string& host = "") {
  return {.ID = id,
          .DomainID = 1,
          .DomainName = "zone.test",
          .NodeName = node,
          .Hostname = node.empty() ? "zone.test" : node + ".zone.test",
          .RecordType = type,
          .State = true,
          .TTL = 3600,
          .Content = content,
          .Host = host};
}

// The zone as the service lists it: a round robin at www, two MX records
// and two TXT records of one value at the apex.
const std::vector<client::DNSRecord> kZone = {
    Record(100, "www", "A", "192.0.2.10"),
    Record(101, "www", "A", "192.0.2.11"),
    Record(102, "", "MX", "10 mail.zone.test."),
    Record(103, "", "MX", "20 backup.zone.test."),
    Record(104, "alias", "CNAME", "", "Target.Zone.Test."),
    Record(105, "", "TXT", "v=same"),
    Record(106, "", "TXT", "(v=same)"),
    Record(107, "www", "AAAA", "2001:0db8::10"),
    Record(108, "big", "TXT", std::string(150, 'x')),
};

// Without content the name asks for the one record of that hostname and type; with content it
// selects among several.
DNSRecordName Name(const std::string& hostname, const std::string& type,
                   std::optional<std::string> content = std::nullopt) {
  return {hostname, client::RecordType(type), std::move(content)};
}

TEST(PickRecordByName, OneRecordOfTheNameAndTypeOrOfTheContent) {
  struct Case {
    DNSRecordName name;
    int64_t recordID;
  };
  // Content is compared by meaning and not by spelling. "2001:db8:0::10" finds the held
  // "2001:0db8::10", and "010 mail.zone.test." finds preference 10 because the number is compared
  // as a number. Record 104 has empty content, so its target is matched through the host
  // "Target.Zone.Test.", with letter case and final dot ignored.
  const Case cases[] = {
      {Name("WWW.zone.test", "AAAA"), 107},
      {Name("alias.zone.test", "cname"), 104},
      {Name("www.zone.test", "A", " 192.0.2.11 "), 101},
      {Name("www.zone.test", "AAAA", "2001:db8:0::10"), 107},
      {Name("alias.zone.test", "CNAME", "target.zone.test"), 104},
      {Name("alias.zone.test", "CNAME", "TARGET.zone.test."), 104},
      {Name("zone.test", "MX", "20 Backup.Zone.Test"), 103},
      {Name("zone.test", "MX", "010 mail.zone.test."), 102},
  };
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    // The import ID text is quoted in refusals, and these rows expect none, so any text will do.
    const std::optional<DNSRecordID> got = pickRecordByName(kZone, kRoot, c.name, "id", diags);
    ASSERT_TRUE(got.has_value()) << c.name.hostname << " " << c.name.type.Text() << ": "
                                 << (diags.empty() ? "" : diags[0].detail);
    EXPECT_EQ(got->domainID, 1);
    EXPECT_EQ(got->recordID, c.recordID);
  }
}

// A refusal has to be useful on its own: the user should be able to copy one of the listed import
// IDs and try again.
TEST(PickRecordByName, RefusalsListWhatTheZoneHoldsAtTheName) {
  struct Case {
    DNSRecordName name;
    // Passed separately from the parsed name, because the message quotes what the user typed.
    std::string importID;
    std::string summary;
    std::string detail;
  };
  const std::string several = "Several Ruvo DNS records match the import ID";
  const std::string none = "No Ruvo DNS record matches the import ID";
  // The suggested ID is the shortest that is unique: hostname and type for a lone record such as
  // AAAA 107, the content added for 100 and 101, and the numeric ID for 105 and 106, whose
  // contents are equal once the parentheses are stripped. Where no record matches, the list shows
  // all types at the hostname. Contents appear in normalized form, and the 150 characters of
  // record 108 are cut to 100 plus "...", which does not affect its import ID.
  const Case cases[] = {
      {Name("www.zone.test", "A"), "www.zone.test/A", several,
       "Ruvo holds 2 A records at \"www.zone.test\"; add the content of the one to import to the "
       "import ID, or import it by its ID:\n"
       "  - A record 1/100, content \"192.0.2.10\": import ID \"www.zone.test/A/192.0.2.10\"\n"
       "  - A record 1/101, content \"192.0.2.11\": import ID \"www.zone.test/A/192.0.2.11\""},
      // One value twice: only the IDs tell them apart.
      {Name("zone.test", "TXT", "v=same"), "zone.test/TXT/v=same", several,
       "Ruvo holds 2 TXT records at \"zone.test\" with this content; import one of them by its "
       "ID:\n"
       "  - TXT record 1/105, content \"v=same\": import ID \"1/105\"\n"
       "  - TXT record 1/106, content \"v=same\": import ID \"1/106\""},
      {Name("www.zone.test", "MX"), "www.zone.test/MX", none,
       "The import ID \"www.zone.test/MX\" names the MX record at \"www.zone.test\", but Ruvo "
       "holds no MX record there. At that name it holds:\n"
       "  - A record 1/100, content \"192.0.2.10\": import ID \"www.zone.test/A/192.0.2.10\"\n"
       "  - A record 1/101, content \"192.0.2.11\": import ID \"www.zone.test/A/192.0.2.11\"\n"
       "  - AAAA record 1/107, content \"2001:db8::10\": import ID \"www.zone.test/AAAA\""},
      {Name("zone.test", "MX", "30 mail.zone.test"), "zone.test/MX/30 mail.zone.test", none,
       "The import ID \"zone.test/MX/30 mail.zone.test\" names the MX record at \"zone.test\" "
       "with the content \"30 mail.zone.test\", but Ruvo holds none with that content there. At "
       "that name it holds:\n"
       "  - MX record 1/102, content \"10 mail.zone.test.\": import ID "
       "\"zone.test/MX/10 mail.zone.test.\"\n"
       "  - MX record 1/103, content \"20 backup.zone.test.\": import ID "
       "\"zone.test/MX/20 backup.zone.test.\"\n"
       "  - TXT record 1/105, content \"v=same\": import ID \"1/105\"\n"
       "  - TXT record 1/106, content \"v=same\": import ID \"1/106\""},
      {Name("nothing.zone.test", "A"), "nothing.zone.test/A", none,
       "The import ID \"nothing.zone.test/A\" names the A record at \"nothing.zone.test\", but "
       "Ruvo holds no record at that name in the zone \"zone.test\" (domain ID 1)."},
      // Long content is shown cut short and picked by ID.
      {Name("big.zone.test", "TXT", "y"), "big.zone.test/TXT/y", none,
       "The import ID \"big.zone.test/TXT/y\" names the TXT record at \"big.zone.test\" with the "
       "content \"y\", but Ruvo holds none with that content there. At that name it holds:\n"
       "  - TXT record 1/108, content \"" +
           std::string(100, 'x') + "...\": import ID \"big.zone.test/TXT\""},
  };
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    EXPECT_FALSE(pickRecordByName(kZone, kRoot, c.name, c.importID, diags).has_value())
        << c.importID;
    // A single error even when several records are listed; the list belongs to its detail.
    ASSERT_EQ(diags.size(), 1u) << c.importID;
    EXPECT_EQ(diags[0].severity, framework::Severity::Error);
    EXPECT_EQ(diags[0].summary, c.summary) << c.importID;
    // Compares the complete text, so the order of the listed records, which follows kZone, is part
    // of what is tested.
    EXPECT_EQ(diags[0].detail, c.detail) << c.importID;
  }
}

}  // namespace
}  // namespace ruvo::provider
