/*
 * Covers the rules that decide whether a DNS record is static or dynamic and whether its content
 * and TTL are acceptable. Configured values may be null, unknown or set, and the helpers first
 * reduce them to trimmed text plus the fact of being known. The intent worked out from type,
 * content and the dynamic flag then feeds the content check. Errors are collected in a Diagnostics
 * object that the caller passes in, and the tests compare its entries in full, so wording and
 * order count. The last test runs these steps in sequence on one record.
 */
#include "internal/provider/resource_dns_record_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ruvo::provider {
namespace {

using framework::BoolValue;
using framework::Diagnostics;
using framework::Int64Value;
using framework::StringValue;

using Entry = std::pair<std::string, std::string>;  // summary, detail

// Reduces diagnostics to comparable pairs and, on the way, checks that each one is an error tied
// to no attribute path. The checks are expectations because a fatal assertion cannot be used in a
// function that returns a value.
std::vector<Entry> errorsOf(const Diagnostics& diags) {
  std::vector<Entry> out;
  for (const auto& d : diags) {
    EXPECT_EQ(d.severity, framework::Severity::Error);
    EXPECT_FALSE(d.path.has_value());
    out.emplace_back(d.summary, d.detail);
  }
  return out;
}

// The two detail literals join into one string, so the space that ends the first is part of the
// expected message.
const Entry kConflict = {
    "Conflicting DNS record settings",
    "Set either content for static records or dynamic = true/omitted content for Ruvo dynamic "
    "behavior."};

// Blank text is still a known value: three spaces give an engaged result holding "", whereas null
// and unknown give no result.
TEST(KnownNormalizedString, TrimsAndUpperCasesKnownValues) {
  struct Case {
    StringValue value;
    std::optional<std::string> text;  // nothing: not known
  };
  const Case cases[] = {
      {StringValue::Null(), std::nullopt},
      {StringValue::Unknown(), std::nullopt},
      {StringValue::Of(" cname\t"), "CNAME"},
      {StringValue::Of("   "), ""},
  };
  for (const auto& c : cases) {
    const std::optional<client::RecordType> got = knownNormalizedString(c.value);
    // Must stop the test on a mismatch, since a result where none was expected would make the code
    // below dereference an empty c.text.
    ASSERT_EQ(got.has_value(), c.text.has_value());
    if (got) {
      EXPECT_EQ(got->Text(), *c.text);
    }
  }
}

// The outer optional says whether the value is known, the inner one whether there is content. Null
// and blank text are both known to be absent, and trimming removes a no-break space as well as
// ASCII blanks.
TEST(StringPointerFromOptionalContentForValidation, TellsUnknownFromAbsent) {
  struct Case {
    StringValue value;
    std::optional<std::string> content;
    bool known;
  };
  const Case cases[] = {
      {StringValue::Unknown(), std::nullopt, false},
      {StringValue::Null(), std::nullopt, true},
      {StringValue::Of(" \u00a0"), std::nullopt, true},
      {StringValue::Of(" 192.0.2.10\n"), "192.0.2.10", true},
  };
  for (const auto& c : cases) {
    const std::optional<std::optional<std::string>> got =
        stringPointerFromOptionalContentForValidation(c.value);
    EXPECT_EQ(got.has_value(), c.known);
    // Flattening gives nullopt for unknown and for absent content alike, so the check of has_value
    // above is what separates the two.
    EXPECT_EQ(got.value_or(std::nullopt), c.content);
  }
}

// Three results are possible: true for dynamic, false for static, and nothing when the settings
// are refused with an error. Refusal must not be read as static, which is why the comparison is
// made on the optional itself.
TEST(ResolveDynamicIntent, DecidesStaticOrDynamicAndRefusesConflicts) {
  struct Case {
    std::string name;
    std::string type;
    StringValue content;
    BoolValue dynamic;
    std::optional<bool> want;  // nothing: refused
    std::vector<Entry> errors;
  };
  const Case cases[] = {
      {"A content and dynamic",
       "A",
       StringValue::Of("192.0.2.10"),
       BoolValue::Of(true),
       std::nullopt,
       {kConflict}},
      {"A content, dynamic omitted",
       "a",
       StringValue::Of("192.0.2.10"),
       BoolValue::Null(),
       false,
       {}},
      {"A content, dynamic false",
       "A",
       StringValue::Of("192.0.2.10"),
       BoolValue::Of(false),
       false,
       {}},
      {"AAAA no content", " aaaa ", StringValue::Null(), BoolValue::Null(), true, {}},
      {"A blank content", "A", StringValue::Of("   "), BoolValue::Null(), true, {}},
      {"A unknown content", "A", StringValue::Unknown(), BoolValue::Null(), true, {}},
      {"A dynamic unknown", "A", StringValue::Null(), BoolValue::Unknown(), true, {}},
      {"A blank content and dynamic", "A", StringValue::Of(" "), BoolValue::Of(true), true, {}},
      // A configured false is never turned into a dynamic record.
      {"A no content, dynamic false", "A", StringValue::Null(), BoolValue::Of(false), false, {}},
      {"TXT dynamic",
       "txt",
       StringValue::Of("x"),
       BoolValue::Of(true),
       std::nullopt,
       {{"Invalid dynamic setting", R"(record_type "TXT" cannot use dynamic = true.)"}}},
      {"CNAME dynamic without content",
       " cname ",
       StringValue::Null(),
       BoolValue::Of(true),
       std::nullopt,
       {{"Invalid dynamic setting", R"(record_type "CNAME" cannot use dynamic = true.)"}}},
      {"CNAME without content", "CNAME", StringValue::Null(), BoolValue::Null(), false, {}},
      {"TXT dynamic false", "TXT", StringValue::Of("x"), BoolValue::Of(false), false, {}},
  };
  for (const auto& c : cases) {
    // A fresh collector for each case, as the errors of an earlier one would otherwise show up in
    // the comparison.
    Diagnostics diags;
    const std::optional<bool> got =
        resolveDynamicIntent(client::RecordType(c.type), c.content, c.dynamic, diags);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(errorsOf(diags), c.errors) << c.name;
  }
}

// One call of the content rule. When contentKnown is false, content is nullopt because the value
// is pending, not because it is absent; an empty error means that the call must succeed.
struct ContentCase {
  std::string name;
  std::string type;
  std::optional<std::string> content;
  bool contentKnown;
  bool dynamicIntent;
  std::optional<Entry> error;
};

// Ties the two ways of reporting together: the call returns true exactly when no error is
// expected, and the diagnostics hold that one error or nothing. A second error for the same fault
// would fail the comparison.
void expectContentRule(const ContentCase& c) {
  Diagnostics diags;
  const bool ok = validateDNSRecordContentForTypeWithKnowledge(
      client::RecordType(c.type), c.content, c.contentKnown, c.dynamicIntent, diags);
  EXPECT_EQ(ok, !c.error.has_value()) << c.name;
  std::vector<Entry> want;
  if (c.error) want.push_back(*c.error);
  EXPECT_EQ(errorsOf(diags), want) << c.name;
}

TEST(ValidateDNSRecordContent, AddressTypesNeedAnAddressOfTheirFamily) {
  const std::string invalid = "Invalid DNS record content";
  // The family is checked before the zone: "fe80::1%eth0" draws the IPv4 message for A and the
  // zone message for AAAA. A mapped address counts as IPv6, so A refuses it and AAAA takes it.
  // Content is trimmed before it is judged and quoted, so " 192.0.2 " appears in the message as
  // "192.0.2".
  const ContentCase cases[] = {
      {"A dynamic without content", "A", std::nullopt, true, true, std::nullopt},
      {"A static address", "a", "192.0.2.10", true, false, std::nullopt},
      {"A static without content", "A", std::nullopt, true, false,
       Entry{
           "Missing static content for DNS record type",
           R"(The "A" record type requires a non-empty content value unless dynamic mode is used.)"}},
      {"AAAA static blank content", " aaaa", "  ", true, false,
       Entry{
           "Missing static content for DNS record type",
           R"(The "AAAA" record type requires a non-empty content value unless dynamic mode is used.)"}},
      // Not known yet: checked again once the value is known.
      {"A static unknown content", "A", std::nullopt, false, false, std::nullopt},
      {"A IPv6", "A", "2001:db8::1", true, false,
       Entry{invalid, R"(Record type "A" requires an IPv4 address, got "2001:db8::1".)"}},
      {"A mapped IPv4", "A", "::ffff:192.0.2.10", true, false,
       Entry{invalid, R"(Record type "A" requires an IPv4 address, got "::ffff:192.0.2.10".)"}},
      {"A leading zero", "A", "192.0.2.010", true, false,
       Entry{invalid, R"(Record type "A" requires a valid IP address, got "192.0.2.010".)"}},
      {"A three parts", "A", " 192.0.2 ", true, false,
       Entry{invalid, R"(Record type "A" requires a valid IP address, got "192.0.2".)"}},
      {"A content with dynamic intent is still checked", "A", "host.test", true, true,
       Entry{invalid, R"(Record type "A" requires a valid IP address, got "host.test".)"}},
      {"AAAA IPv4", "AAAA", "192.0.2.10", true, false,
       Entry{invalid, R"(Record type "AAAA" requires an IPv6 address, got "192.0.2.10".)"}},
      // DNS holds addresses, not the interfaces of one host.
      {"AAAA zone", "AAAA", "fe80::1%eth0", true, false,
       Entry{invalid,
             R"(Record type "AAAA" requires an address without a zone ID, got "fe80::1%eth0".)"}},
      {"A zone", "A", "fe80::1%eth0", true, false,
       Entry{invalid, R"(Record type "A" requires an IPv4 address, got "fe80::1%eth0".)"}},
      {"AAAA mapped IPv4", "AAAA", "::ffff:192.0.2.10", true, false, std::nullopt},
  };
  for (const auto& c : cases) expectContentRule(c);
}

TEST(ValidateDNSRecordContent, CNAMENeedsAHostnameTarget) {
  const std::string invalid = "Invalid DNS record content";
  // The scheme check ignores case but covers http and https, not ftp, and the message repeats the
  // target in its original case. An address with a zone passes as a target because it does not
  // count as an IP literal.
  const ContentCase cases[] = {
      {"IPv4", "CNAME", "192.0.2.10", true, false,
       Entry{invalid, R"(Record type "CNAME" requires a hostname target, got IP "192.0.2.10".)"}},
      {"IPv6", "cname", "2001:db8::1", true, false,
       Entry{invalid, R"(Record type "CNAME" requires a hostname target, got IP "2001:db8::1".)"}},
      {"IPv6 with zone is no literal", "CNAME", "fe80::1%eth0", true, false, std::nullopt},
      {"https upper case", "CNAME", "HTTPS://example.com", true, false,
       Entry{
           invalid,
           R"(Record type "CNAME" target must not include a URL scheme: "HTTPS://example.com".)"}},
      {"http mixed case", "CNAME", "Http://example.com", true, false,
       Entry{invalid,
             R"(Record type "CNAME" target must not include a URL scheme: "Http://example.com".)"}},
      {"ftp passes", "CNAME", "ftp://example.com", true, false, std::nullopt},
      {"hostname", "CNAME", "target.zone.test.", true, false, std::nullopt},
      {"no content", "CNAME", std::nullopt, true, false,
       Entry{
           "Missing required content for DNS record type",
           R"(The "CNAME" record type requires a non-empty content value. Set the content attribute or choose a type that supports omitted content (A/AAAA).)"}},
      {"unknown content", "CNAME", std::nullopt, false, false, std::nullopt},
  };
  for (const auto& c : cases) expectContentRule(c);
}

TEST(ValidateDNSRecordContent, OtherTypesNeedContentAndNoDynamicMode) {
  // Dynamic intent is refused before the content is looked at: TXT without content gets the
  // dynamic error alone, not the missing-content one too, and CNAME is refused even though it has
  // a target. A blank type is trimmed to "" and treated like any other type that needs content.
  const ContentCase cases[] = {
      {"TXT any text", "TXT", "v=spf1 -all", true, false, std::nullopt},
      {"MX with an IP is not examined", "MX", "192.0.2.10", true, false, std::nullopt},
      {"TXT empty", "TXT", "", true, false,
       Entry{
           "Missing required content for DNS record type",
           R"(The "TXT" record type requires a non-empty content value. Set the content attribute or choose a type that supports omitted content (A/AAAA).)"}},
      {"blank type", "   ", std::nullopt, true, false,
       Entry{
           "Missing required content for DNS record type",
           R"(The "" record type requires a non-empty content value. Set the content attribute or choose a type that supports omitted content (A/AAAA).)"}},
      {"TXT unknown", "TXT", std::nullopt, false, false, std::nullopt},
      {"TXT dynamic", "txt", std::nullopt, true, true,
       Entry{"Dynamic mode is only supported for A and AAAA",
             R"(The "TXT" record type does not support omitted content.)"}},
      {"CNAME dynamic with content", "CNAME", "target.test", true, true,
       Entry{"Dynamic mode is only supported for A and AAAA",
             R"(The "CNAME" record type does not support omitted content.)"}},
  };
  for (const auto& c : cases) expectContentRule(c);
}

// This form takes no flag for known content, so nullopt always means absent. TXT without content
// fails here, though the longer form lets it pass when told that the value is unknown.
TEST(ValidateDNSRecordContent, ApplyTimeFormTreatsContentAsKnown) {
  Diagnostics diags;
  EXPECT_FALSE(
      validateDNSRecordContentForType(client::RecordType("TXT"), std::nullopt, false, diags));
  EXPECT_EQ(errorsOf(diags).size(), 1u);

  // A separate collector, since the first already holds the TXT error and could not show that the
  // A record added none.
  Diagnostics clean;
  EXPECT_TRUE(validateDNSRecordContentForType(client::RecordType("A"), std::nullopt, true, clean));
  EXPECT_TRUE(clean.empty());
}

TEST(ValidateDNSRecordContent, QuotesContentWithEscapes) {
  Diagnostics diags;
  // The quote and the byte 0x01 must reach the message as \" and \x01. The expected text is a raw
  // string, so its backslashes are literal characters of the message.
  validateDNSRecordContentForType(client::RecordType("A"), "1.2.3.4\"\x01", false, diags);
  EXPECT_EQ(errorsOf(diags),
            (std::vector<Entry>{
                {"Invalid DNS record content",
                 R"(Record type "A" requires a valid IP address, got "1.2.3.4\"\x01".)"}}));
}

TEST(ValidateRecordTTLSeconds, RefusesOneToEightyNine) {
  struct Case {
    int64_t ttl;
    bool ok;
  };
  // Both edges of the refused range are covered: 1 and 89 fail, while 0 and 90 pass. Negative
  // values pass too, so the rule is not a plain "less than 90" test.
  const Case cases[] = {{0, true},   {-5, true}, {1, false},   {30, false},
                        {89, false}, {90, true}, {86400, true}};
  for (const auto& c : cases) {
    Diagnostics diags;
    EXPECT_EQ(validateRecordTTLSeconds(c.ttl, diags), c.ok) << c.ttl;
    std::vector<Entry> want;
    if (!c.ok) {
      want.push_back(
          {"Invalid TTL", "invalid TTL " + std::to_string(c.ttl) + "s: Ruvo requires TTL >= 90s"});
    }
    EXPECT_EQ(errorsOf(diags), want) << c.ttl;
  }
}

TEST(ValidateDNSRecordTTL, ChecksOnlyKnownValues) {
  // One collector serves all the calls, so it has to be empty before the 89 case; the single entry
  // expected at the end then belongs to that call alone.
  Diagnostics diags;
  validateDNSRecordTTL(Int64Value::Null(), diags);
  validateDNSRecordTTL(Int64Value::Unknown(), diags);
  validateDNSRecordTTL(Int64Value::Of(300), diags);
  EXPECT_TRUE(diags.empty());

  validateDNSRecordTTL(Int64Value::Of(89), diags);
  EXPECT_EQ(errorsOf(diags),
            (std::vector<Entry>{{"Invalid TTL", "invalid TTL 89s: Ruvo requires TTL >= 90s"}}));
}

// An A record without content whose "dynamic" is configured false reads as
// static and so draws the missing-content error.
TEST(ContentRules, ExplicitlyStaticAddressRecordWithoutContentNeedsContent) {
  // Null content becomes an engaged outer optional around nullopt, so it goes on as known and
  // absent. With intent false that is an error; were has_value passed on as false, the rule would
  // take the value as pending and accept it.
  const StringValue content = StringValue::Null();
  Diagnostics diags;
  const client::RecordType type("A");
  const std::optional<bool> intent =
      resolveDynamicIntent(type, content, BoolValue::Of(false), diags);
  // Guards the dereference of intent below, which would be undefined if the settings had been
  // refused.
  ASSERT_TRUE(intent.has_value());
  const std::optional<std::optional<std::string>> c =
      stringPointerFromOptionalContentForValidation(content);
  EXPECT_FALSE(validateDNSRecordContentForTypeWithKnowledge(type, c.value_or(std::nullopt),
                                                            c.has_value(), *intent, diags));
  // Both steps wrote to the same diagnostics, so a single entry also proves that resolving the
  // intent reported nothing.
  EXPECT_EQ(
      errorsOf(diags),
      (std::vector<Entry>{
          {"Missing static content for DNS record type",
           R"(The "A" record type requires a non-empty content value unless dynamic mode is used.)"}}));
}

}  // namespace
}  // namespace ruvo::provider
