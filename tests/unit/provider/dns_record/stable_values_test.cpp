#include "internal/provider/dns_record/stable_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/unit/values/typed_value_printer.h"

namespace ruvo::provider {
namespace {

using framework::Int64Value;
using framework::StringValue;

// What the service sends back for a static A record at www.zone.test.
DNSRecordResourceModel FromService() {
  DNSRecordResourceModel m;
  m.ID = StringValue::Of("4/11");
  m.Hostname = StringValue::Of("www.zone.test");
  m.RecordType = StringValue::Of("A");
  m.Content = StringValue::Of("192.0.2.10");
  m.Dynamic = framework::BoolValue::Of(false);
  m.TTL = Int64Value::Of(3600);
  m.Enabled = framework::BoolValue::Of(true);
  m.Group = StringValue::Null();
  m.Host = StringValue::Null();
  m.NodeName = StringValue::Of("www");
  m.DomainID = Int64Value::Of(4);
  m.DomainName = StringValue::Of("zone.test");
  m.UpdatedOn = StringValue::Of("2024-01-01");
  return m;
}

struct StableCase {
  std::string name;
  // Each edits a copy of FromService(); an unset edit leaves it as it is.
  std::function<void(DNSRecordResourceModel&)> reference;  // the plan or prior state
  std::function<void(DNSRecordResourceModel&)> service;    // what the service answered
  std::function<void(DNSRecordResourceModel&)> expected;   // the answer after keeping

  friend void PrintTo(const StableCase& c, std::ostream* os) { *os << c.name; }
};

class KeepEquivalentValuesTest : public ::testing::TestWithParam<StableCase> {};

TEST_P(KeepEquivalentValuesTest, KeepsTheReferenceTextOnlyWhenItMeansTheSame) {
  const StableCase& c = GetParam();
  DNSRecordResourceModel reference = FromService();
  c.reference(reference);
  DNSRecordResourceModel next = FromService();
  if (c.service) c.service(next);
  DNSRecordResourceModel expected = next;
  if (c.expected) c.expected(expected);

  keepEquivalentValues(reference, next);

  EXPECT_EQ(next.Hostname, expected.Hostname);
  EXPECT_EQ(next.RecordType, expected.RecordType);
  EXPECT_EQ(next.Content, expected.Content);
  EXPECT_EQ(next.TTL, expected.TTL);
  EXPECT_EQ(next.Group, expected.Group);
  EXPECT_EQ(next.Host, expected.Host);
  EXPECT_EQ(next.NodeName, expected.NodeName);
  // Attributes only the service decides are never touched.
  EXPECT_EQ(next.ID, expected.ID);
  EXPECT_EQ(next.DomainID, expected.DomainID);
  EXPECT_EQ(next.DomainName, expected.DomainName);
  EXPECT_EQ(next.UpdatedOn, expected.UpdatedOn);
  EXPECT_EQ(next.Enabled, expected.Enabled);
  EXPECT_EQ(next.Dynamic, expected.Dynamic);
}

void Set(StringValue DNSRecordResourceModel::*field, const char* text, DNSRecordResourceModel& m) {
  m.*field = StringValue::Of(text);
}

using M = DNSRecordResourceModel;

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepEquivalentValuesTest,
    ::testing::Values(
        StableCase{"RecordTypeLetterCase", [](M& r) { Set(&M::RecordType, "a", r); }, nullptr,
                   [](M& e) { Set(&M::RecordType, "a", e); }},
        StableCase{"HostnameLetterCase", [](M& r) { Set(&M::Hostname, "App.Zone.test", r); },
                   [](M& s) { Set(&M::Hostname, "app.zone.test", s); },
                   [](M& e) { Set(&M::Hostname, "App.Zone.test", e); }},
        StableCase{"NodeNameLetterCase", [](M& r) { Set(&M::NodeName, "WWW", r); }, nullptr,
                   [](M& e) { Set(&M::NodeName, "WWW", e); }},
        StableCase{"NonCanonicalIPv6Address",
                   [](M& r) {
                     Set(&M::RecordType, "AAAA", r);
                     Set(&M::Content, "2001:0DB8::1", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "AAAA", s);
                     Set(&M::Content, "2001:db8::1", s);
                   },
                   [](M& e) { Set(&M::Content, "2001:0DB8::1", e); }},
        StableCase{"NonCanonicalIPv6AddressWithLowerCaseType",
                   [](M& r) {
                     Set(&M::RecordType, "aaaa", r);
                     Set(&M::Content, "2001:0DB8:0:0::1", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "AAAA", s);
                     Set(&M::Content, "2001:db8::1", s);
                   },
                   [](M& e) {
                     Set(&M::RecordType, "aaaa", e);
                     Set(&M::Content, "2001:0DB8:0:0::1", e);
                   }},
        StableCase{"CNAMETargetWithFinalDot",
                   [](M& r) {
                     Set(&M::RecordType, "CNAME", r);
                     Set(&M::Content, "target.zone.test.", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "CNAME", s);
                     Set(&M::Content, "target.zone.test", s);
                   },
                   [](M& e) { Set(&M::Content, "target.zone.test.", e); }},
        // Targets with or without the final dot, names in any letter case,
        // numbers with leading zeros, other blanks, a CAA value unquoted.
        StableCase{"MXTargetInAnotherForm",
                   [](M& r) {
                     Set(&M::RecordType, "MX", r);
                     Set(&M::Content, "10 Mail.zone.test", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "MX", s);
                     Set(&M::Content, "10 mail.zone.test.", s);
                   },
                   [](M& e) { Set(&M::Content, "10 Mail.zone.test", e); }},
        StableCase{"SRVInAnotherForm",
                   [](M& r) {
                     Set(&M::RecordType, "SRV", r);
                     Set(&M::Content, "10 060  5060 sip.zone.test", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "SRV", s);
                     Set(&M::Content, "10 60 5060 sip.zone.test.", s);
                   },
                   [](M& e) { Set(&M::Content, "10 060  5060 sip.zone.test", e); }},
        StableCase{"CAAValueWithoutQuotes",
                   [](M& r) {
                     Set(&M::RecordType, "CAA", r);
                     Set(&M::Content, "0 issue ca.example", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "CAA", s);
                     Set(&M::Content, "0 issue \"ca.example\"", s);
                   },
                   [](M& e) { Set(&M::Content, "0 issue ca.example", e); }},
        StableCase{"NSTargetWithFinalDot",
                   [](M& r) {
                     Set(&M::RecordType, "NS", r);
                     Set(&M::Content, "ns1.zone.test", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "NS", s);
                     Set(&M::Content, "NS1.zone.test.", s);
                   },
                   [](M& e) { Set(&M::Content, "ns1.zone.test", e); }},
        StableCase{"OtherMXPreferenceIsARealChange",
                   [](M& r) {
                     Set(&M::RecordType, "MX", r);
                     Set(&M::Content, "20 mail.zone.test", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "MX", s);
                     Set(&M::Content, "10 mail.zone.test.", s);
                   },
                   nullptr},
        StableCase{"CAAValueLetterCaseIsARealChange",
                   [](M& r) {
                     Set(&M::RecordType, "CAA", r);
                     Set(&M::Content, "0 issue \"CA.example\"", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "CAA", s);
                     Set(&M::Content, "0 issue \"ca.example\"", s);
                   },
                   nullptr},
        StableCase{"ContentWithSurroundingBlanks",
                   [](M& r) { Set(&M::Content, " 192.0.2.10 ", r); }, nullptr,
                   [](M& e) { Set(&M::Content, " 192.0.2.10 ", e); }},
        StableCase{"DifferentAddressIsARealChange", [](M& r) { Set(&M::Content, "192.0.2.99", r); },
                   nullptr, nullptr},
        StableCase{"DifferentHostnameIsARealChange",
                   [](M& r) { Set(&M::Hostname, "api.zone.test", r); }, nullptr, nullptr},
        StableCase{"DifferentTypeIsARealChange", [](M& r) { Set(&M::RecordType, "AAAA", r); },
                   nullptr, nullptr},
        // A TTL of 0 left the choice to the service; what it chose, or what
        // was set there since, is the state's.
        StableCase{"TTLZeroIsNoReasonToHideTheServicesTTL", [](M& r) { r.TTL = Int64Value::Of(0); },
                   nullptr, nullptr},
        StableCase{"OtherTTLIsTheServices", [](M& r) { r.TTL = Int64Value::Of(600); }, nullptr,
                   nullptr},
        StableCase{"BlankContentWithoutServiceContent",
                   [](M& r) {
                     Set(&M::RecordType, "TXT", r);
                     Set(&M::Content, "  ", r);
                   },
                   [](M& s) {
                     Set(&M::RecordType, "TXT", s);
                     s.Content = StringValue::Null();
                   },
                   [](M& e) { Set(&M::Content, "  ", e); }},
        StableCase{"BlankGroupAndHostAreTheServicesNull",
                   [](M& r) {
                     Set(&M::Group, " ", r);
                     Set(&M::Host, "", r);
                   },
                   nullptr,
                   [](M& e) {
                     Set(&M::Group, " ", e);
                     Set(&M::Host, "", e);
                   }},
        StableCase{"TrimmedGroupIsKept", [](M& r) { Set(&M::Group, " g1 ", r); },
                   [](M& s) { Set(&M::Group, "g1", s); }, [](M& e) { Set(&M::Group, " g1 ", e); }},
        StableCase{"UnknownReferenceTakesTheService",
                   [](M& r) {
                     r.Content = StringValue::Unknown();
                     r.TTL = Int64Value::Unknown();
                     r.Group = StringValue::Unknown();
                     r.NodeName = StringValue::Unknown();
                   },
                   nullptr, nullptr},
        StableCase{"NullReferenceTakesTheService",
                   [](M& r) {
                     r.Content = StringValue::Null();
                     r.TTL = Int64Value::Null();
                     r.NodeName = StringValue::Null();
                   },
                   nullptr, nullptr}),
    [](const auto& info) { return info.param.name; });

TEST(KeepPlannedServiceTTL, OnlyAPlannedZeroIsKept) {
  const struct {
    Int64Value planned;
    Int64Value want;  // the service answered 3600
  } cases[] = {
      {Int64Value::Of(0), Int64Value::Of(0)},       {Int64Value::Of(600), Int64Value::Of(3600)},
      {Int64Value::Of(3600), Int64Value::Of(3600)}, {Int64Value::Unknown(), Int64Value::Of(3600)},
      {Int64Value::Null(), Int64Value::Of(3600)},
  };
  for (const auto& c : cases) {
    DNSRecordResourceModel plan = FromService();
    plan.TTL = c.planned;
    DNSRecordResourceModel next = FromService();
    keepPlannedServiceTTL(plan, next);
    EXPECT_EQ(next.TTL, c.want) << ::testing::PrintToString(c.planned);
  }
}

}  // namespace
}  // namespace ruvo::provider
