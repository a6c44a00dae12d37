/*
 * Checks the conversions between the Terraform model, the request sent to the service and the
 * state kept afterwards. On the way out, null and unknown values become plain request fields,
 * planned values are preferred over prior ones, the node name is derived and the request is
 * adjusted to its record type. On the way back, a service record is mapped to a model, with its
 * content put into one stable form so that spelling differences do not show up as changes. The
 * functions are tested through their return values, mostly with tables of cases.
 */
#include "internal/provider/dns_record/mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "internal/provider/string_value.h"
#include "internal/ruvoclient/record_request.h"
#include "tests/unit/values/typed_value_printer.h"

namespace ruvo::provider {
namespace {

using framework::BoolValue;
using framework::Int64Value;
using framework::StringValue;

// Strings and integers fold null and unknown into "" and 0, so a request field cannot tell an
// absent value from an empty or zero one. Booleans and content stay optional, because there the
// difference matters: a known false must not look like an unset value.
TEST(ValueRoutines, ReadModelValuesIntoRequestFields) {
  EXPECT_EQ(stringFromOptional(StringValue::Null()), "");
  EXPECT_EQ(stringFromOptional(StringValue::Unknown()), "");
  // U+3000 is the ideographic space, several bytes long in UTF-8, so trimming has to know Unicode
  // blanks and not just ASCII ones.
  EXPECT_EQ(stringFromOptional(StringValue::Of(" \u3000group-1\n")), "group-1");

  EXPECT_EQ(int64FromOptional(Int64Value::Null()), 0);
  EXPECT_EQ(int64FromOptional(Int64Value::Unknown()), 0);
  EXPECT_EQ(int64FromOptional(Int64Value::Of(300)), 300);

  EXPECT_EQ(knownBool(BoolValue::Null()), std::nullopt);
  EXPECT_EQ(knownBool(BoolValue::Unknown()), std::nullopt);
  EXPECT_EQ(knownBool(BoolValue::Of(false)), std::optional<bool>(false));

  EXPECT_EQ(trimmedContent(StringValue::Null()), std::nullopt);
  EXPECT_EQ(trimmedContent(StringValue::Unknown()), std::nullopt);
  // Content made of blanks alone counts as absent, not as an empty string.
  EXPECT_EQ(trimmedContent(StringValue::Of(" \t ")), std::nullopt);
  EXPECT_EQ(trimmedContent(StringValue::Of("  192.0.2.10 ")), "192.0.2.10");

  // The client's own routine must treat blank content the same way for a value that is already
  // optional.
  EXPECT_EQ(client::normalizeOptionalContentString(std::nullopt), std::nullopt);
  EXPECT_EQ(client::normalizeOptionalContentString("  "), std::nullopt);
  EXPECT_EQ(client::normalizeOptionalContentString(" x "), "x");
}

// A known planned value wins, then a known prior value. If neither is known the planned value is
// returned as it is, so an unknown plan over a null state stays unknown and a null plan over an
// unknown state stays null.
TEST(PreferKnown, TakesPlanThenStateThenPlan) {
  EXPECT_EQ(preferKnownInt64(Int64Value::Unknown(), Int64Value::Of(300)), Int64Value::Of(300));
  EXPECT_EQ(preferKnownInt64(Int64Value::Of(600), Int64Value::Of(300)), Int64Value::Of(600));
  EXPECT_EQ(preferKnownInt64(Int64Value::Unknown(), Int64Value::Null()), Int64Value::Unknown());
  EXPECT_EQ(preferKnownInt64(Int64Value::Null(), Int64Value::Unknown()), Int64Value::Null());

  EXPECT_EQ(preferKnownString(StringValue::Null(), StringValue::Of("g")), StringValue::Of("g"));
  // An empty string is a known value and so beats the prior "g"; treating it as missing would
  // bring the old value back.
  EXPECT_EQ(preferKnownString(StringValue::Of(""), StringValue::Of("g")), StringValue::Of(""));
  EXPECT_EQ(preferKnownBool(BoolValue::Unknown(), BoolValue::Of(false)), BoolValue::Of(false));
  EXPECT_EQ(preferKnownBool(BoolValue::Of(true), BoolValue::Of(false)), BoolValue::Of(true));
}

TEST(RecordNodeName, DerivesTheNodeBelowTheDomain) {
  struct Case {
    StringValue nodeName;
    StringValue hostname;
    std::string domain;
    std::string want;
  };
  // A known node name is used trimmed, even when it is empty or disagrees with the hostname.
  // Otherwise the domain is cut off the hostname regardless of letter case, and the rest keeps its
  // own: "App.Zone.TEST" gives "App". The cut needs a dot in front of the domain, so
  // "appzone.test" is not below "zone.test" and comes back whole.
  const Case cases[] = {
      {StringValue::Of("  www "), StringValue::Of("a.zone.test"), "zone.test", "www"},
      {StringValue::Of(""), StringValue::Of("a.zone.test"), "zone.test", ""},
      {StringValue::Null(), StringValue::Of("ZONE.test"), "zone.test", ""},
      {StringValue::Unknown(), StringValue::Of("a.b.zone.test"), "zone.test", "a.b"},
      {StringValue::Null(), StringValue::Of("App.Zone.TEST"), "zone.test", "App"},
      {StringValue::Null(), StringValue::Of("App.Zone.test"), " zone.TEST ", "App"},
      {StringValue::Null(), StringValue::Of(" www.zone.test\n"), "zone.test", "www"},
      {StringValue::Null(), StringValue::Of("appzone.test"), "zone.test", "appzone.test"},
      {StringValue::Null(), StringValue::Of("other.example"), "zone.test", "other.example"},
      {StringValue::Null(), StringValue::Null(), "zone.test", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recordNodeName(c.nodeName, c.hostname, c.domain), c.want) << c.hostname.Get();
  }
}

// For a CNAME the trimmed content overwrites whatever host the request had. The type is matched
// without regard to letter case, as "cname" shows.
TEST(NormalizeRequestForType, CNAMETargetBecomesHost) {
  client::DNSRecordRequest cname{.NodeName = "www",
                                 .RecordType = "cname",
                                 .Content = "  target.zone.test ",
                                 .TTL = 300,
                                 .State = true,
                                 .Group = "g",
                                 .Host = "x"};
  EXPECT_EQ(normalizeDNSRecordCreateRequestForType(cname).Host, "target.zone.test");
  const client::DNSRecordRequest updated = normalizeDNSRecordUpdateRequestForType(
      cname, DNSRecordResourceModel{}, DNSRecordResourceModel{});
  EXPECT_EQ(updated.Host, "target.zone.test");
  // Only the copy in Host is trimmed; the content and the type go out as they were given.
  EXPECT_EQ(updated.Content, cname.Content);
  EXPECT_EQ(updated.RecordType, "cname");
  EXPECT_EQ(updated.Group, "g");

  // With blank or missing content there is no target to copy, so the existing host stays instead
  // of being emptied.
  client::DNSRecordRequest blank = cname;
  blank.Content = " ";
  EXPECT_EQ(normalizeDNSRecordCreateRequestForType(blank).Host, "x");

  client::DNSRecordRequest noContent = cname;
  noContent.Content.reset();
  EXPECT_EQ(normalizeDNSRecordCreateRequestForType(noContent).Host, "x");

  // Other types keep their host, even when they have content.
  client::DNSRecordRequest txt = cname;
  txt.RecordType = "TXT";
  EXPECT_EQ(normalizeDNSRecordCreateRequestForType(txt).Host, "x");
}

// An update differs from a create in that it looks at the prior state: a TTL equal to the prior
// one is set to 0, and a host the plan no longer has is emptied and flagged with ClearHost.
TEST(NormalizeUpdateRequest, LeavesAHeldTTLAndClearsADroppedHost) {
  using framework::Int64Value;
  using framework::StringValue;
  struct Case {
    const char* name;
    const char* type;  // of the request
    Int64Value priorTTL;
    StringValue priorHost;
    StringValue plannedHost;
    int64_t wantTTL;
    std::string wantHost;
    bool wantClearHost;
  };
  // The request TTL is 60 in each row, so a prior 60 gives 0 while a prior 3600 or none leaves 60.
  // Clearing needs a prior host and a null planned one on a type other than CNAME. An unknown
  // planned host is still to be derived and so is not cleared, and a CNAME gets its content as
  // host although the plan has none.
  const Case cases[] = {
      {"a held TTL is not sent", "TXT", Int64Value::Of(60), StringValue::Null(),
       StringValue::Null(), 0, "", false},
      {"a new TTL is sent", "TXT", Int64Value::Of(3600), StringValue::Null(), StringValue::Null(),
       60, "", false},
      {"no prior TTL", "TXT", Int64Value::Null(), StringValue::Null(), StringValue::Null(), 60, "",
       false},
      {"a CNAME's host dropped by an A", "A", Int64Value::Null(),
       StringValue::Of("target.zone.test."), StringValue::Null(), 60, "", true},
      {"a host kept by the plan", "MX", Int64Value::Null(), StringValue::Of("mail.zone.test"),
       StringValue::Of("mail.zone.test"), 60, "mail.zone.test", false},
      {"a host to be derived", "TXT", Int64Value::Null(), StringValue::Of("old"),
       StringValue::Unknown(), 60, "old", false},
      {"a CNAME's host is its target", "CNAME", Int64Value::Null(), StringValue::Of("old."),
       StringValue::Null(), 60, "new.zone.test", false},
  };
  for (const Case& c : cases) {
    DNSRecordResourceModel plan, prior;
    prior.TTL = c.priorTTL;
    prior.Host = c.priorHost;
    plan.Host = c.plannedHost;
    // Host is filled with the preferKnownString rule, so a host the plan dropped arrives here with
    // its prior value. In the row for the A record that is "target.zone.test.", which the
    // normalizer has to take out again.
    const client::DNSRecordRequest req{
        .RecordType = c.type,
        .Content = "new.zone.test",
        .TTL = 60,
        .Host = stringFromOptional(preferKnownString(plan.Host, prior.Host))};
    const client::DNSRecordRequest got = normalizeDNSRecordUpdateRequestForType(req, plan, prior);
    EXPECT_EQ(got.TTL, c.wantTTL) << c.name;
    EXPECT_EQ(got.Host, c.wantHost) << c.name;
    EXPECT_EQ(got.ClearHost, c.wantClearHost) << c.name;
    EXPECT_EQ(got.Content, req.Content) << c.name;
  }
}

// The result is what later plans are compared with, so different spellings of one value must give
// the same text.
TEST(NormalizeRecordContentForState, GivesStableContent) {
  struct Case {
    std::string type;
    // One pair of parentheses, or an unbalanced run of them at either end, is stripped:
    // ")((v=spf1)" gives "v=spf1", while those inside "a(b)c" stay.
    std::string content;
    // When set, the result is null whatever the content or type, so the address the service
    // currently holds is not recorded as configured content.
    bool dynamicIntent;
    // For a CNAME a host that is not blank takes precedence over the content, but empty content
    // gives null before the host is considered.
    std::string host;
    StringValue want;
  };
  const Case cases[] = {
      {"A", "192.0.2.10", true, "", StringValue::Null()},
      {"CNAME", "target.test", true, "target.test", StringValue::Null()},
      {"A", " 192.0.2.10 ", false, "", StringValue::Of("192.0.2.10")},
      {"a", "(192.0.2.10)", false, "", StringValue::Of("192.0.2.10")},
      {"A", "not-an-ip", false, "", StringValue::Of("not-an-ip")},
      {"A", "2001:db8::1", false, "", StringValue::Of("2001:db8::1")},
      {"AAAA", "2001:0DB8:0:0:0:0:0:0001", false, "", StringValue::Of("2001:db8::1")},
      {" aaaa ", "::FFFF:C000:020A", false, "", StringValue::Of("::ffff:192.0.2.10")},
      {"AAAA", "FE80::1%eth0", false, "", StringValue::Of("fe80::1%eth0")},
      {"AAAA", "192.0.2.10", false, "", StringValue::Of("192.0.2.10")},
      {"TXT", "(v=spf1 -all)", false, "", StringValue::Of("v=spf1 -all")},
      {"TXT", ")((v=spf1)", false, "", StringValue::Of("v=spf1")},
      // Blanks stop the unwrapping: only the outer layer goes.
      {"TXT", "( (( v=spf1 )) )", false, "", StringValue::Of("(( v=spf1 ))")},
      {"TXT", "a(b)c", false, "", StringValue::Of("a(b)c")},
      {"TXT", "()", false, "", StringValue::Null()},
      {"TXT", "  ", false, "", StringValue::Null()},
      {"CNAME", "ignored.test.", false, " target.zone.test. ", StringValue::Of("target.zone.test")},
      {"CNAME", "target.zone.test.", false, "", StringValue::Of("target.zone.test")},
      {"CNAME", "target.zone.test..", false, "", StringValue::Of("target.zone.test.")},
      {"CNAME", "", false, "target.zone.test", StringValue::Null()},
      {"CNAME", "::01%z.", false, "", StringValue::Of("::01%z")},
      {"CNAME", "x", false, ".", StringValue::Of("")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizeRecordContentForState(client::RecordType(c.type), c.content, c.dynamicIntent,
                                             c.host),
              c.want)
        << c.type << " " << c.content;
  }
}

// Empty texts from the service become null, while zero numbers and blank texts are kept as known
// values.
TEST(MapDNSRecordToState, MapsEveryAttribute) {
  const client::DNSRecord record{.ID = 345,
                                 .DomainID = 12,
                                 .DomainName = "zone.test",
                                 .NodeName = "",
                                 .Hostname = "zone.test",
                                 .RecordType = "aaaa",
                                 .State = true,
                                 .TTL = 0,
                                 .Content = "2001:DB8::0:1",
                                 .UpdatedOn = "2024-01-02 03:04:05",
                                 .Group = "",
                                 .Host = "  "};
  const DNSRecordResourceModel state = mapDNSRecordToState(record, false);
  // The mapping does not fill in the ID, although the record has 345 and domain 12.
  EXPECT_EQ(state.ID, StringValue::Null());
  EXPECT_EQ(state.Hostname, StringValue::Of("zone.test"));
  // The type keeps the service's letter case, even though the content was normalized as that of an
  // AAAA record.
  EXPECT_EQ(state.RecordType, StringValue::Of("aaaa"));
  EXPECT_EQ(state.Content, StringValue::Of("2001:db8::1"));
  EXPECT_EQ(state.Dynamic, BoolValue::Of(false));
  // Zero is a known TTL here and must not turn into null.
  EXPECT_EQ(state.TTL, Int64Value::Of(0));
  EXPECT_EQ(state.Enabled, BoolValue::Of(true));
  EXPECT_EQ(state.Group, StringValue::Null());
  EXPECT_EQ(state.Host, StringValue::Of("  "));
  // The service gives an empty node name for the apex, and state holds that as null.
  EXPECT_EQ(state.NodeName, StringValue::Null());
  EXPECT_EQ(state.DomainID, Int64Value::Of(12));
  EXPECT_EQ(state.DomainName, StringValue::Of("zone.test"));
  EXPECT_EQ(state.UpdatedOn, StringValue::Of("2024-01-02 03:04:05"));

  // The same record mapped as dynamic loses its content, which follows from
  // normalizeRecordContentForState.
  const DNSRecordResourceModel dynamic = mapDNSRecordToState(record, true);
  EXPECT_EQ(dynamic.Content, StringValue::Null());
  EXPECT_EQ(dynamic.Dynamic, BoolValue::Of(true));
}

// Unlike stringFromOptional, which trims on the way to a request, this keeps blanks, so the state
// shows the service's text unchanged.
TEST(MapString, EmptyIsNullAnythingElseKnownUntrimmed) {
  EXPECT_EQ(mapString(""), StringValue::Null());
  EXPECT_EQ(mapString("  "), StringValue::Of("  "));
  EXPECT_EQ(mapString(" a "), StringValue::Of(" a "));
}

TEST(InferDynamicIntentFromState, UsesDynamicElseMissingAddressContent) {
  struct Case {
    StringValue type;
    StringValue content;
    BoolValue dynamic;
    bool want;
  };
  // A known dynamic value decides alone: false wins over missing content and true holds even for a
  // TXT record. With dynamic null or unknown, the answer is true for an A or AAAA record whose
  // content is null or unknown. An empty string is known content and therefore gives false.
  const Case cases[] = {
      {StringValue::Of("A"), StringValue::Null(), BoolValue::Of(false), false},
      {StringValue::Of("TXT"), StringValue::Of("x"), BoolValue::Of(true), true},
      {StringValue::Of(" aaaa "), StringValue::Null(), BoolValue::Null(), true},
      {StringValue::Of("A"), StringValue::Unknown(), BoolValue::Unknown(), true},
      {StringValue::Of("A"), StringValue::Of(""), BoolValue::Null(), false},
      {StringValue::Of("A"), StringValue::Of("192.0.2.10"), BoolValue::Null(), false},
      {StringValue::Of("CNAME"), StringValue::Null(), BoolValue::Null(), false},
      {StringValue::Null(), StringValue::Null(), BoolValue::Null(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inferDynamicIntentFromState(c.type, c.content, c.dynamic), c.want)
        << c.type.Get() << "/" << c.content.Get();
  }
}

}  // namespace
}  // namespace ruvo::provider
