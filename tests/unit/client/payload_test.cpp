/*
 * Feeds DNSRecordRequest values to buildDNSRecordUpsertPayload and compares the serialised JSON
 * with the expected text. The table fixes how the record type, trimmed and in upper case, decides
 * where the trimmed content goes: ipv4Address for A, ipv6Address for AAAA, host for CNAME, content
 * for the rest. Because whole strings are compared, the order of members and the absence of unset
 * ones are part of what is checked.
 */
#include "internal/ruvoclient/payload.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

struct PayloadCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold just
  // letters, digits or underscores.
  const char* name;
  DNSRecordRequest req;
  const char* json;
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const PayloadCase& c, std::ostream* os) { *os << c.name; }
};

class PayloadTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadTest, BuildsTheWireBody) {
  EXPECT_EQ(buildDNSRecordUpsertPayload(GetParam().req).dump(), GetParam().json);
}

DNSRecordRequest request(std::string type, std::optional<std::string> content) {
  DNSRecordRequest req;
  req.RecordType = std::move(type);
  req.Content = std::move(content);
  return req;
}

// Fills the first seven members. The blanks around the content are there to be trimmed, and the
// negative TTL shows that the number is passed on as given.
DNSRecordRequest everyField(std::string type) {
  return {"www", std::move(type), " value ", -5, true, "grp", "caller.example"};
}

// A zero ttl, an empty nodeName, group or host and an unset state leave no member, while state
// false and an empty recordType are sent. The last member of a request, when true, sends host as
// an empty string unless a CNAME's content fills it: target.example wins there, as it does over
// caller.example in the first case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadTest,
    ::testing::Values(
        PayloadCase{"CnameLowerCaseWithBlanksMovesContentToHost",
                    {"", " cname\t", " target.example ", 0, std::nullopt, "", "caller.example"},
                    R"({"recordType":"CNAME","host":"target.example"})"},
        PayloadCase{"CnameWithoutContentKeepsCallersHost",
                    {"", "CNAME", std::nullopt, 0, std::nullopt, "", "caller.example"},
                    R"({"recordType":"CNAME","host":"caller.example"})"},
        PayloadCase{"AWithoutContentIsDynamic", request("A", std::nullopt),
                    R"({"recordType":"A"})"},
        PayloadCase{"AWithBlankContentIsDynamic", request("a", " \t\n"), R"({"recordType":"A"})"},
        PayloadCase{"AAAAWithoutContentIsDynamic", request("AAAA", std::nullopt),
                    R"({"recordType":"AAAA"})"},
        PayloadCase{"AAAAWithNoBreakSpaceOnlyIsDynamic", request("aaaa", "\u00a0\u3000"),
                    R"({"recordType":"AAAA"})"},
        PayloadCase{"AContentBecomesIPv4Address", request(" a ", " 192.0.2.1 "),
                    R"({"recordType":"A","ipv4Address":"192.0.2.1"})"},
        PayloadCase{"AAAAContentBecomesIPv6Address", request("AaAa", "2001:db8::1"),
                    R"({"recordType":"AAAA","ipv6Address":"2001:db8::1"})"},
        PayloadCase{"TxtContentIsTrimmed", request("TXT", "  hello world \u2003"),
                    R"({"recordType":"TXT","content":"hello world"})"},
        PayloadCase{"UnknownTypeKeepsContentAndUpperCases",
                    request("srv", "10 60 5060 sip.example."),
                    R"({"recordType":"SRV","content":"10 60 5060 sip.example."})"},
        PayloadCase{"EmptyTypeIsStillSent", request("", std::nullopt), R"({"recordType":""})"},
        PayloadCase{"StateFalseIsSent",
                    {"", "TXT", std::nullopt, 0, false, "", ""},
                    R"({"recordType":"TXT","state":false})"},
        PayloadCase{
            "EveryMemberInWireOrder", everyField("MX"),
            R"({"nodeName":"www","recordType":"MX","content":"value","ttl":-5,"state":true,"group":"grp","host":"caller.example"})"},
        PayloadCase{
            "EveryMemberOfAnARecordInWireOrder", everyField("A"),
            R"({"nodeName":"www","recordType":"A","ipv4Address":"value","ttl":-5,"state":true,"group":"grp","host":"caller.example"})"},
        PayloadCase{"ClearedHostIsSentEmpty",
                    {"", "A", "192.0.2.1", 0, std::nullopt, "", "", true},
                    R"({"recordType":"A","ipv4Address":"192.0.2.1","host":""})"},
        PayloadCase{"CnameContentWinsOverAClearedHost",
                    {"", "CNAME", "target.example", 0, std::nullopt, "", "", true},
                    R"({"recordType":"CNAME","host":"target.example"})"},
        PayloadCase{"NodeNameIsSentUnchanged",
                    {" WWW ", "TXT", "x", 0, std::nullopt, "", ""},
                    R"({"nodeName":" WWW ","recordType":"TXT","content":"x"})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruvo::client
