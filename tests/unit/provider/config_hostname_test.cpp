/*
 * Checks the rule for hostnames that one resource and two data sources share, and the reading of a
 * hostname from a data source's configuration. The attributes are taken from the real schemas, and
 * their validators are run on accepted, rejected, non-ASCII, empty, null and unknown values.
 * Diagnostics are compared by their full text, so a change of wording in the validators has to be
 * made here too. The last tests build configuration objects by hand and pass them to
 * hostnameFromConfig.
 */
#include "internal/provider/config_hostname.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/data_source.h"
#include "internal/provider/data_source_dns_records.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/domain/data_source_domain.h"
#include "tests/unit/values/typed_value_printer.h"

namespace ruvo::provider {
namespace {

using framework::StringValue;
using framework::Type;
using framework::Value;

// The "hostname" attribute of every schema that has one.
std::vector<std::pair<std::string, framework::Attribute>> HostnameAttributes() {
  // Each attribute is copied out, because Find points into a schema response that ends with this
  // function. The name beside it tells in a failure which schema was at fault.
  std::vector<std::pair<std::string, framework::Attribute>> out;
  framework::SchemaResponse resource;
  NewDNSRecordResource()->Schema({}, resource);
  out.emplace_back("ruvo_dns_record", *resource.Schema.Find("hostname"));
  framework::SchemaResponse domain;
  NewDomainDataSource()->Schema({}, domain);
  out.emplace_back("ruvo_domain", *domain.Schema.Find("hostname"));
  framework::SchemaResponse records;
  NewDNSRecordsDataSource()->Schema({}, records);
  out.emplace_back("ruvo_dns_records", *records.Schema.Find("hostname"));
  return out;
}

// Runs the validators in schema order and lets each add to the same diagnostics, without stopping
// at the first error. The test for the empty hostname depends on both.
framework::Diagnostics Validate(const framework::Attribute& attribute, const std::string& text) {
  framework::Diagnostics diags;
  for (const auto& validator : attribute.validators) {
    validator->Validate(framework::Path::Root("hostname"), Value::String(text), diags);
  }
  return diags;
}

TEST(HostnameRule, EveryHostnameAttributeIsRequiredWithTheTwoValidators) {
  for (const auto& [owner, attribute] : HostnameAttributes()) {
    SCOPED_TRACE(owner);
    EXPECT_EQ(attribute.kind, framework::AttributeKind::String);
    EXPECT_TRUE(attribute.required);
    EXPECT_FALSE(attribute.optional);
    EXPECT_FALSE(attribute.computed);
    // Fatal, because the next lines index both validators.
    ASSERT_EQ(attribute.validators.size(), 2u);
    EXPECT_EQ(attribute.validators[0]->Description(), "string length must be at least 1");
    EXPECT_EQ(attribute.validators[1]->Description(), "must be a valid fully-qualified hostname");
  }
}

TEST(HostnameRule, AcceptsFullyQualifiedHostnames) {
  // The edges of the rule: a label of 63 characters, the most DNS allows, underscores before the
  // top-level domain, a wildcard as the whole first label, and a top-level domain in Punycode in
  // either case.
  const std::vector<std::string> accepted = {
      "example.com",
      "a.b.example.org",
      "EXAMPLE.COM",
      "a--b.example.net",
      "x.io",
      "0.example.com",
      std::string(63, 'a') + ".example.com",
      "a1-b2.c3.example.museum",
      "_dmarc.example.com",
      "s1._domainkey.example.com",
      "_acme-challenge.example.com",
      "_sip._tcp.example.com",
      "a_b.example.com",
      "*.example.com",
      "*._tcp.example.com",
      "xn--e1afmkfd.xn--p1ai",
      "www.example.XN--P1AI",
  };
  for (const auto& [owner, attribute] : HostnameAttributes()) {
    for (const std::string& name : accepted) {
      SCOPED_TRACE(owner + " " + name);
      EXPECT_TRUE(Validate(attribute, name).empty());
    }
  }
}

TEST(HostnameRule, RejectsOthersWithTheMatchDiagnostic) {
  // Many of these are near misses of accepted names: 64 characters in a label instead of 63, a
  // wildcard that is not first or not alone in its label, an underscore in the top-level domain,
  // or a stray space, newline or final dot.
  const std::vector<std::string> rejected = {
      "localhost",
      "example.com.",
      "-a.example.com",
      "a-.example.com",
      "w*w.example.com",
      "a.*.example.com",
      "**.example.com",
      "*",
      "*.com",
      "example.co_m",
      "_.example._com",
      "1.2.3.4",
      "example.c",
      "example.c0m",
      std::string(64, 'a') + ".example.com",
      " example.com",
      "example.com ",
      "example.com\n",
      "a..example.com",
      "example.xn--",
      "example.xn--p1ai-",
      "bücher",
  };
  for (const auto& [owner, attribute] : HostnameAttributes()) {
    for (const std::string& name : rejected) {
      SCOPED_TRACE(owner + " \"" + name + "\"");
      framework::Diagnostics diags = Validate(attribute, name);
      // One diagnostic and not two: these names are not empty, so the length validator has nothing
      // to report.
      ASSERT_EQ(diags.size(), 1u);
      EXPECT_EQ(diags[0].severity, framework::Severity::Error);
      EXPECT_EQ(diags[0].summary, "Invalid Attribute Value Match");
      // The whole text is compared, so "bücher", a single label without a domain, must come
      // without the Punycode hint that the next test expects for full names.
      EXPECT_EQ(diags[0].detail,
                "Attribute hostname must be a valid fully-qualified hostname, got: " + name);
      EXPECT_EQ(diags[0].path, framework::Path::Root("hostname"));
    }
  }
}

TEST(HostnameRule, NamesOutsideASCIIAreToldTheirPunycodeForm) {
  // Only labels with letters outside ASCII change: in "bücher.zone.test" the first becomes
  // "xn--bcher-kva" and the other two stay.
  const std::pair<std::string, std::string> cases[] = {
      {"exämple.com", "xn--exmple-cua.com"},
      {"example.cöm", "example.xn--cm-fka"},
      {"bücher.zone.test", "xn--bcher-kva.zone.test"},
      {"пример.рф", "xn--e1afmkfd.xn--p1ai"},
  };
  for (const auto& [owner, attribute] : HostnameAttributes()) {
    for (const auto& [name, ascii] : cases) {
      SCOPED_TRACE(owner + " \"" + name + "\"");
      framework::Diagnostics diags = Validate(attribute, name);
      ASSERT_EQ(diags.size(), 1u);
      EXPECT_EQ(diags[0].summary, "Invalid Attribute Value Match");
      EXPECT_EQ(diags[0].detail,
                "Attribute hostname must be a valid fully-qualified hostname, got: " + name +
                    ". DNS holds a name with letters outside ASCII in its Punycode form: \"" +
                    ascii + "\"");
      EXPECT_EQ(diags[0].path, framework::Path::Root("hostname"));
      // The suggested form must itself pass, or a user who follows the advice would meet the next
      // error.
      EXPECT_TRUE(Validate(attribute, ascii).empty()) << ascii;
    }
  }
}

TEST(HostnameRule, EmptyHostnameFailsBothValidatorsInOrder) {
  for (const auto& [owner, attribute] : HostnameAttributes()) {
    SCOPED_TRACE(owner);
    framework::Diagnostics diags = Validate(attribute, "");
    // The empty string breaks the minimum length and the pattern alike, and both are reported,
    // length first.
    ASSERT_EQ(diags.size(), 2u);
    EXPECT_EQ(diags[0].summary, "Invalid Attribute Value Length");
    EXPECT_EQ(diags[0].detail, "Attribute hostname string length must be at least 1, got: 0");
    EXPECT_EQ(diags[1].summary, "Invalid Attribute Value Match");
    EXPECT_EQ(diags[1].detail,
              "Attribute hostname must be a valid fully-qualified hostname, got: ");
    EXPECT_EQ(diags[0].path, framework::Path::Root("hostname"));
    EXPECT_EQ(diags[1].path, framework::Path::Root("hostname"));
  }
}

TEST(HostnameRule, NullAndUnknownAreNotChecked) {
  for (const auto& [owner, attribute] : HostnameAttributes()) {
    SCOPED_TRACE(owner);
    // An unknown value is one Terraform learns later, so an error now could reject a configuration
    // that turns out valid. Validate takes text, so the validators are called directly here.
    for (const Value& value : {Value::Null(Type::String()), Value::Unknown(Type::String())}) {
      framework::Diagnostics diags;
      for (const auto& validator : attribute.validators) {
        validator->Validate(framework::Path::Root("hostname"), value, diags);
      }
      EXPECT_TRUE(diags.empty());
    }
  }
}

// Builds a configuration of the real schema's type in which just the hostname is chosen by the
// caller.
framework::Config RecordsConfig(const Value& hostname) {
  framework::SchemaResponse schema;
  NewDNSRecordsDataSource()->Schema({}, schema);
  const Type type = schema.Schema.ObjectType();
  std::vector<Value> attributes;
  // The object gets one value per attribute, in the order of the type, so the others are filled
  // with nulls of their own types.
  for (const auto& [name, attributeType] : type.attributes()) {
    attributes.push_back(name == "hostname" ? hostname : Value::Null(attributeType));
  }
  return framework::Config(Value::Object(type, std::move(attributes)));
}

TEST(HostnameFromConfig, ReturnsTheValueAsConfigured) {
  struct Case {
    Value configured;
    StringValue expected;
  };
  // Spaces, capitals and the empty string come back unchanged: reading neither trims nor
  // validates.
  const std::vector<Case> cases = {
      {Value::Unknown(Type::String()), StringValue::Unknown()},
      {Value::Null(Type::String()), StringValue::Null()},
      {Value::String(" App.Example.COM "), StringValue::Of(" App.Example.COM ")},
      {Value::String(""), StringValue::Of("")},
  };
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    const std::optional<StringValue> hostname =
        hostnameFromConfig({}, RecordsConfig(c.configured), diags);
    EXPECT_TRUE(diags.empty());
    // An empty optional would mean that reading failed. A null or unknown hostname is a successful
    // read and comes back as a StringValue in that state.
    ASSERT_TRUE(hostname.has_value());
    EXPECT_EQ(*hostname, c.expected);
  }
}

TEST(HostnameFromConfig, ReportsAnUnreadableHostnameAsAnError) {
  // Two ways to be unreadable: a hostname of the wrong type, and an object that has no hostname at
  // all.
  const std::vector<Type> types = {
      Type::Object({{"hostname", Type::Number()}}),
      Type::Object({{"name", Type::String()}}),
  };
  for (const Type& type : types) {
    SCOPED_TRACE(type.JSON());
    // The single value follows the type's single attribute, a number for the first case and a
    // string for the second. The object is thus well formed, and the error can only come from
    // reading the hostname.
    std::vector<Value> attributes = {type.attributes()[0].second.kind() == framework::Kind::Number
                                         ? Value::Number(1)
                                         : Value::String("a.example.com")};
    framework::Diagnostics diags;
    const std::optional<StringValue> hostname = hostnameFromConfig(
        {}, framework::Config(Value::Object(type, std::move(attributes))), diags);
    EXPECT_FALSE(hostname.has_value());
    ASSERT_EQ(diags.size(), 1u);
    const framework::Diagnostic& d = diags[0];
    EXPECT_EQ(d.severity, framework::Severity::Error);
    EXPECT_EQ(d.summary, "Unable to parse data source configuration");
    // Searching backwards from position 0 finds the text only at the very start, so this tests for
    // a prefix.
    EXPECT_EQ(d.detail.rfind("decode hostname from data source config: ", 0), 0u) << d.detail;
    // Something must follow the prefix, so the underlying reason is passed on; its wording is left
    // open.
    EXPECT_GT(d.detail.size(), std::string("decode hostname from data source config: ").size());
    // The read's own path, so that Terraform points at the attribute.
    EXPECT_EQ(d.path, framework::Path::Root("hostname"));
  }
}

}  // namespace
}  // namespace ruvo::provider
