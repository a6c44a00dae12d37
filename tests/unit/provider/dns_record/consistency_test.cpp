/*
 * Checks three rules that compare attributes of a record model with each other or with the prior
 * state: node name against hostname, CNAME host against content, and a configured group against
 * the prior one. Each test walks a table of cases, builds the models a row needs and calls the
 * check with a fresh Diagnostics. The returned bool has to match the row, and a refusal must also
 * leave one diagnostic that points at the offending attribute. Since the checks append to the
 * Diagnostics they are given, sharing one between rows would spoil the counts.
 */
#include "internal/provider/dns_record/consistency.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ruvo::provider {
namespace {

using framework::StringValue;

StringValue S(const char* text) { return StringValue::Of(text); }

// Sets just the two attributes the check compares; the rest of the model keeps its defaults.
DNSRecordResourceModel Named(StringValue hostname, StringValue nodeName) {
  DNSRecordResourceModel m;
  m.Hostname = std::move(hostname);
  m.NodeName = std::move(nodeName);
  return m;
}

TEST(NodeNameMatchesHostname, AgreesOnlyWhenBothNameOneRecord) {
  struct Case {
    const char* name;
    DNSRecordResourceModel config;
    // std::nullopt stands for a domain that is not known yet, when the check can do no more than
    // compare the node name with the start of the hostname.
    std::optional<std::string_view> domain;
    bool agrees;
  };
  // With the domain known, the node must be all that precedes it: "a.b.zone.test" less "zone.test"
  // leaves "a.b", so "a" is refused. Without it, "a.b" passes as a prefix, while "zone.test" on
  // itself is refused because nothing is left to be the domain.
  const std::vector<Case> cases = {
      {"unset node name", Named(S("www.zone.test"), StringValue::Null()), "zone.test", true},
      {"unknown node name", Named(S("www.zone.test"), StringValue::Unknown()), "zone.test", true},
      {"same record", Named(S("www.zone.test"), S("www")), "zone.test", true},
      {"letter case and blanks", Named(S(" WWW.zone.test"), S("www ")), "Zone.Test", true},
      {"service label", Named(S("_dmarc.zone.test"), S("_dmarc")), "zone.test", true},
      {"apex", Named(S("zone.test"), S("")), "zone.test", true},
      {"apex named below", Named(S("www.zone.test"), S("")), "zone.test", false},
      {"other label", Named(S("dmarc.zone.test"), S("_dmarc")), "zone.test", false},
      {"deeper label", Named(S("a.b.zone.test"), S("a")), "zone.test", false},
      {"no domain yet: prefix agrees", Named(S("a.b.zone.test"), S("a.b")), std::nullopt, true},
      {"no domain yet: prefix differs", Named(S("dmarc.zone.test"), S("_dmarc")), std::nullopt,
       false},
      {"no domain yet: node is the whole name", Named(S("zone.test"), S("zone.test")), std::nullopt,
       false},
      {"no domain yet: apex cannot be told", Named(S("www.zone.test"), S("")), std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    framework::Diagnostics diags;
    EXPECT_EQ(checkNodeNameMatchesHostname(c.config, c.domain, diags), c.agrees);
    // ASSERT rather than EXPECT, because diags[0] is read below and must exist.
    ASSERT_EQ(diags.size(), c.agrees ? 0u : 1u);
    if (!c.agrees) {
      EXPECT_EQ(diags[0].summary, "Conflicting node_name and hostname");
      EXPECT_EQ(diags[0].path, framework::Path::Root("node_name"));
    }
  }
}

TEST(CNAMEHostMatchesContent, AgreesUnlessBothNameDifferentTargets) {
  struct Case {
    const char* type;
    StringValue host;
    StringValue content;
    bool agrees;
  };
  // A null host or an unknown content gives nothing to compare and so agrees. Letter case, outer
  // blanks and one final dot do not count as a difference, and the MX row passes because the rule
  // is for CNAME records.
  const std::vector<Case> cases = {
      {"CNAME", S("target.zone.test."), S("target.zone.test"), true},
      {"cname", S("Target.Zone.Test"), S(" target.zone.test. "), true},
      {"CNAME", StringValue::Null(), S("a.zone.test"), true},
      {"CNAME", S("a.zone.test"), StringValue::Unknown(), true},
      {"CNAME", S("b.zone.test."), S("a.zone.test"), false},
      {"MX", S("b.zone.test."), S("10 a.zone.test"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.host.Get() + " / " + c.content.Get());
    DNSRecordResourceModel config;
    config.RecordType = S(c.type);
    config.Host = c.host;
    config.Content = c.content;
    framework::Diagnostics diags;
    EXPECT_EQ(checkCNAMEHostMatchesContent(config, diags), c.agrees);
    if (!c.agrees) {
      ASSERT_EQ(diags.size(), 1u);
      EXPECT_EQ(diags[0].path, framework::Path::Root("host"));
    }
  }
}

TEST(GroupNotCleared, OnlyAnEmptyGroupOverAPriorOneIsRefused) {
  struct Case {
    StringValue configured;
    StringValue prior;
    bool agrees;
  };
  // A blank group counts as empty, so "  " over "web" is refused like "". Leaving the group null
  // is no attempt to clear it, and an empty group with no prior one takes nothing away.
  const std::vector<Case> cases = {
      {S(""), S("web"), false},           {S("  "), S("web"), false},
      {S(""), StringValue::Null(), true}, {StringValue::Null(), S("web"), true},
      {S("other"), S("web"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.configured.Get() + "\" over \"" + c.prior.Get() + "\"");
    DNSRecordResourceModel config, prior;
    config.Group = c.configured;
    prior.Group = c.prior;
    framework::Diagnostics diags;
    EXPECT_EQ(checkGroupNotCleared(config, prior, diags), c.agrees);
    if (!c.agrees) {
      ASSERT_EQ(diags.size(), 1u);
      EXPECT_EQ(diags[0].summary, "Record group cannot be cleared");
      EXPECT_EQ(diags[0].path, framework::Path::Root("group"));
    }
  }
}

}  // namespace
}  // namespace ruvo::provider
