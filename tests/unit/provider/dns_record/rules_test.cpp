/*
 * Exercises the rules that decide whether a DNS record is static or dynamic and whether its
 * content and TTL are acceptable. The dynamic intent is resolved from type, content and the
 * dynamic setting, and then goes into the content check; the last test chains these steps. The
 * tables compare the complete error list, so an extra diagnostic fails as surely as a missing one.
 * At plan time content travels as a nested optional: the outer level says whether the value is
 * known, the inner one whether there is any.
 */
#include "internal/provider/dns_record/rules.h"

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

// Reduces diagnostics to summary and detail pairs in their original order, and checks on the way
// that each is an error without an attribute path. Comparing its result with a list therefore
// covers severity, path, number and order of the errors as well as their text.
std::vector<Entry> errorsOf(const Diagnostics& diags) {
  std::vector<Entry> out;
  for (const auto& d : diags) {
    EXPECT_EQ(d.severity, framework::Severity::Error);
    EXPECT_FALSE(d.path.has_value());
    out.emplace_back(d.summary, d.detail);
  }
  return out;
}

const Entry kConflict = {
    "Conflicting DNS record settings",
    "Set either content for static records or dynamic = true/omitted content for Ruvo dynamic "
    "behavior."};

TEST(KnownRecordType, TrimsAndUpperCasesKnownValues) {
  struct Case {
    StringValue value;
    std::optional<std::string> text;  // nothing: not known
  };
  // Null and unknown both come back as no type, while a blank string is a known type with empty
  // text. The content rules can then still judge it, and name it as "" in their message.
  const Case cases[] = {
      {StringValue::Null(), std::nullopt},
      {StringValue::Unknown(), std::nullopt},
      {StringValue::Of(" cname\t"), "CNAME"},
      {StringValue::Of("   "), ""},
  };
  for (const auto& c : cases) {
    const std::optional<client::RecordType> got = knownRecordType(c.value);
    ASSERT_EQ(got.has_value(), c.text.has_value());
    if (got) {
      EXPECT_EQ(got->Text(), *c.text);
    }
  }
}

// Three outcomes are kept apart: an empty outer level for unknown, a filled outer level around an
// empty inner one for absent, and both filled for real content. Blank text counts as absent, and a
// no-break space is blank too.
TEST(KnownContent, TellsUnknownFromAbsent) {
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
    const std::optional<std::optional<std::string>> got = knownContent(c.value);
    EXPECT_EQ(got.has_value(), c.known);
    // Flattening turns unknown and absent into the same empty value, which is why the outer level
    // is checked separately first.
    EXPECT_EQ(got.value_or(std::nullopt), c.content);
  }
}

TEST(ResolveDynamicIntent, DecidesStaticOrDynamicAndRefusesConflicts) {
  struct Case {
    std::string name;
    std::string type;
    StringValue content;
    BoolValue dynamic;
    std::optional<bool> want;  // nothing: refused
    std::vector<Entry> errors;
  };
  // For A and AAAA an explicit true is refused beside real content, an explicit false stays false,
  // and a null or unknown setting follows the content: present gives false, absent or unknown
  // gives true. Blank content is absent, so it does not conflict with true. TXT and CNAME refuse
  // true with or without content, and otherwise resolve to false; "CNAME without content" draws no
  // error here, as that complaint belongs to the content rules.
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
    Diagnostics diags;
    // The type goes in as the table writes it, so " aaaa " has to be normalised to AAAA before the
    // rule can match it.
    const std::optional<bool> got =
        resolveDynamicIntent(client::RecordType(c.type), c.content, c.dynamic, diags);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(errorsOf(diags), c.errors) << c.name;
  }
}

// One row for the content rules. When contentKnown is false the content field is ignored, and an
// empty error means that the row must be accepted.
struct ContentCase {
  std::string name;
  std::string type;
  std::optional<std::string> content;
  bool contentKnown;
  bool dynamicIntent;
  std::optional<Entry> error;
};

// The returned flag and the diagnostics have to agree: true with no errors, or false with exactly
// the expected one.
void expectContentRule(const ContentCase& c) {
  Diagnostics diags;
  // make_optional adds the outer level. Without it both branches would be a plain optional string,
  // and unknown content would arrive as known but absent.
  const bool ok = validatePlannedDNSRecordContent(
      client::RecordType(c.type), c.contentKnown ? std::make_optional(c.content) : std::nullopt,
      c.dynamicIntent, diags);
  EXPECT_EQ(ok, !c.error.has_value()) << c.name;
  std::vector<Entry> want;
  if (c.error) want.push_back(*c.error);
  EXPECT_EQ(errorsOf(diags), want) << c.name;
}

TEST(ValidateDNSRecordContent, AddressTypesNeedAnAddressOfTheirFamily) {
  const std::string invalid = "Invalid DNS record content";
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
  // A target is refused when it reads as an IP literal or begins with an http or https scheme,
  // whatever the letter case. An ftp scheme passes, and so does an address with a zone ID, which
  // is not taken for a literal. A trailing dot on the hostname is accepted.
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
  // The dynamic refusal comes before the missing-content one: "TXT dynamic" has no content either,
  // yet draws a single error. An empty string counts as missing, the same as null. TLSA content
  // only has to be present, so an IP address passes.
  const ContentCase cases[] = {
      {"TXT any text", "TXT", "v=spf1 -all", true, false, std::nullopt},
      {"TLSA is not examined", "TLSA", "192.0.2.10", true, false, std::nullopt},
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

// Each refusal names the form, an example and what is wrong.
TEST(ValidateDNSRecordContent, TypesWithADNSFormNeedIt) {
  const std::string invalid = "Invalid DNS record content";
  // This helper and the two after it build the full refusal text around the content and the
  // problem. The first argument must be given as the message prints it, with quotes already
  // escaped, which matters for the CAA rows below. The closing full stop is added here, so a
  // problem is passed without one.
  auto mx = [&](const std::string& got, const std::string& problem) {
    return Entry{invalid,
                 R"(Record type "MX" requires content of the form "<preference> <mail server>", )"
                 R"(for example "10 mail.example.com", got ")" +
                     got + "\": " + problem + "."};
  };
  auto srv = [&](const std::string& got, const std::string& problem) {
    return Entry{invalid, R"(Record type "SRV" requires content of the form )"
                          R"("<priority> <weight> <port> <target>", for example )"
                          R"("10 60 5060 sip.example.com", got ")" +
                              got + "\": " + problem + "."};
  };
  auto caa = [&](const std::string& got, const std::string& problem) {
    return Entry{invalid,
                 R"(Record type "CAA" requires content of the form "<flags> <tag> <value>", )"
                 R"(for example "0 issue \"ca.example.net\"", got ")" +
                     got + "\": " + problem + "."};
  };
  // One character over the longest label a DNS name may have, 63.
  const std::string longLabel(64, 'a');
  // Blanks and tabs separate the fields, and a refusal names one problem. The largest preference,
  // weight or port is 65535, so 65536 is the first one refused; CAA flags end at 255. A lone "."
  // passes as a name, while an empty label inside or before a name does not. CAA flags are read
  // first: with them left out, "issue" is taken for the flags and fails as a number before the
  // missing value is noticed. A quoted CAA value may be empty or hold blanks and escaped quotes,
  // but nothing may follow its closing quote.
  const ContentCase cases[] = {
      {"MX", "mx", "10 mail.zone.test.", true, false, std::nullopt},
      {"MX blanks and leading zeros", "MX", " 010\tMAIL.zone.test ", true, false, std::nullopt},
      {"null MX", "MX", "0 .", true, false, std::nullopt},
      {"MX without preference", "MX", "mail.zone.test", true, false,
       mx("mail.zone.test", "it has 1 field, not 2")},
      {"MX preference too big", "MX", "65536 mail.zone.test", true, false,
       mx("65536 mail.zone.test", R"(the preference "65536" is not a number from 0 to 65535)")},
      {"MX negative preference", "MX", "-1 mail.zone.test", true, false,
       mx("-1 mail.zone.test", R"(the preference "-1" is not a number from 0 to 65535)")},
      {"MX empty label", "MX", "10 mail..zone.test", true, false,
       mx("10 mail..zone.test", R"(the mail server "mail..zone.test" has an empty label)")},
      {"MX long label", "MX", "10 " + longLabel + ".test", true, false,
       mx("10 " + longLabel + ".test",
          "the mail server \"" + longLabel + ".test\" has a label longer than 63 characters")},
      {"SRV", "SRV", "10 60 5060 sip.zone.test.", true, false, std::nullopt},
      {"SRV no service", "SRV", "0 0 0 .", true, false, std::nullopt},
      {"SRV two fields", "SRV", "5060 sip.zone.test", true, false,
       srv("5060 sip.zone.test", "it has 2 fields, not 4")},
      {"SRV port too big", "SRV", "10 60 70000 sip.zone.test", true, false,
       srv("10 60 70000 sip.zone.test", R"(the port "70000" is not a number from 0 to 65535)")},
      {"SRV weight not a number", "SRV", "10 x 5060 sip.zone.test", true, false,
       srv("10 x 5060 sip.zone.test", R"(the weight "x" is not a number from 0 to 65535)")},
      {"CAA", "CAA", "0 issue \"ca.example\"", true, false, std::nullopt},
      {"CAA unquoted, upper-case tag", "caa", "128 ISSUEWILD ca.example", true, false,
       std::nullopt},
      {"CAA empty quoted value", "CAA", "0 issue \"\"", true, false, std::nullopt},
      {"CAA quoted blanks and escapes", "CAA", "0 iodef \"mailto:a\\\"b c\"", true, false,
       std::nullopt},
      {"CAA without value", "CAA", "0 issue", true, false,
       caa("0 issue", "the value after the tag is missing")},
      {"CAA flags only", "CAA", "0", true, false, caa("0", "it has 1 field, not 3")},
      {"CAA flags too big", "CAA", "300 issue \"ca.example\"", true, false,
       caa(R"(300 issue \"ca.example\")",
           R"(the flags value "300" is not a number from 0 to 255)")},
      {"CAA no flags", "CAA", "issue \"ca.example\"", true, false,
       caa(R"(issue \"ca.example\")", R"(the flags value "issue" is not a number from 0 to 255)")},
      {"CAA tag with a hyphen", "CAA", "0 is-sue ca.example", true, false,
       caa("0 is-sue ca.example", R"(the tag "is-sue" is not only letters and digits)")},
      {"CAA unclosed quote", "CAA", "0 issue \"ca.example", true, false,
       caa(R"(0 issue \"ca.example)", "the value's opening quote is not closed")},
      {"CAA text after the quote", "CAA", "0 issue \"ca\" x", true, false,
       caa(R"(0 issue \"ca\" x)", "the value has text after its closing quote")},
      {"NS", "NS", "NS1.Other.Example.", true, false, std::nullopt},
      {"NS two names", "NS", "ns1.zone.test ns2.zone.test", true, false,
       Entry{invalid, R"(Record type "NS" requires content of the form "<name server>", for )"
                      R"(example "ns1.example.com", got "ns1.zone.test ns2.zone.test": it has 2 )"
                      R"(fields, not 1.)"}},
      {"PTR", "PTR", "host.zone.test.", true, false, std::nullopt},
      {"PTR empty label", "PTR", ".zone.test", true, false,
       Entry{invalid, R"(Record type "PTR" requires content of the form "<host name>", for )"
                      R"(example "host.example.com", got ".zone.test": the host name )"
                      R"(".zone.test" has an empty label.)"}},
      // Not known yet, or missing: the other rules decide.
      {"MX unknown", "MX", std::nullopt, false, false, std::nullopt},
      {"SRV missing", "SRV", std::nullopt, true, false,
       Entry{"Missing required content for DNS record type",
             R"(The "SRV" record type requires a non-empty content value. Set the content )"
             R"(attribute or choose a type that supports omitted content (A/AAAA).)"}},
  };
  for (const auto& c : cases) expectContentRule(c);
}

TEST(ValidateDNSRecordContent, ApplyTimeFormTreatsContentAsKnown) {
  // This form takes a single optional, so an empty one means absent and never unknown. TXT without
  // content is therefore refused at once, where the plan-time check lets unknown content through.
  Diagnostics diags;
  EXPECT_FALSE(
      validateDNSRecordContentForType(client::RecordType("TXT"), std::nullopt, false, diags));
  EXPECT_EQ(errorsOf(diags).size(), 1u);

  Diagnostics clean;
  EXPECT_TRUE(validateDNSRecordContentForType(client::RecordType("A"), std::nullopt, true, clean));
  EXPECT_TRUE(clean.empty());
}

TEST(ValidateDNSRecordContent, QuotesContentWithEscapes) {
  Diagnostics diags;
  // The content ends in a quote and the byte 0x01. Both must be printed as escapes, so that
  // neither reaches the message raw.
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
  // The edges are 1 and 89, both refused, and 0 and 90, both accepted. Negative values pass here
  // as well; refusing them falls to the ttl attribute's own validator, which demands at least 0.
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
  Diagnostics diags;
  // Nothing is reported for null or unknown, so a TTL that is omitted or not settled yet does not
  // block a plan.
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
  const StringValue content = StringValue::Null();
  Diagnostics diags;
  const client::RecordType type("A");
  const std::optional<bool> intent =
      resolveDynamicIntent(type, content, BoolValue::Of(false), diags);
  // A refused intent would be empty, and the next step dereferences it.
  ASSERT_TRUE(intent.has_value());
  // Null content becomes known and absent, so the check is made now; unknown content would have
  // been let through. The explicit false is what decides: with dynamic left out, the same record
  // would resolve to true and pass.
  EXPECT_FALSE(validatePlannedDNSRecordContent(type, knownContent(content), *intent, diags));
  // Both steps write to the same collector, so this also shows that resolving the intent adds no
  // error of its own.
  EXPECT_EQ(
      errorsOf(diags),
      (std::vector<Entry>{
          {"Missing static content for DNS record type",
           R"(The "A" record type requires a non-empty content value unless dynamic mode is used.)"}}));
}

}  // namespace
}  // namespace ruvo::provider
