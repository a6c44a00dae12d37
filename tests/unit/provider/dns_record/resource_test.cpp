/*
 * Checks the DNS record resource at two levels: its schema read straight from the resource, and
 * the same type served through the real provider by a framework server. The schema tests fix
 * attribute order, flags, defaults and validators. The served tests build their configurations
 * from that schema's object type, then run planning and validation end to end and look at the
 * planned values and diagnostics.
 */
#include "internal/provider/dns_record/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/server/server.h"
#include "internal/provider/provider.h"

namespace ruvo::provider {
namespace {

using framework::AttributeKind;
using framework::Type;
using framework::Value;

framework::Schema RecordSchema() {
  framework::SchemaResponse resp;
  NewDNSRecordResource()->Schema({}, resp);
  return resp.Schema;
}

// The resource adds "_dns_record" to the provider's type name, so "ruvo" gives "ruvo_dns_record".
TEST(DNSRecordResource, MetadataAppendsTheSuffix) {
  framework::MetadataResponse resp;
  NewDNSRecordResource()->Metadata({}, {"ruvo"}, resp);
  EXPECT_EQ(resp.TypeName, "ruvo_dns_record");
}

TEST(DNSRecordResourceSchema, HasTheThirteenAttributesWithTheirFlags) {
  struct Expected {
    std::string name;
    AttributeKind kind;
    bool required, optional, computed;
    size_t validators;
  };
  // Order counts, as rows are matched to the schema by index. Optional and computed together mean
  // that the user may set the value and the provider may fill it when omitted; computed alone
  // means that it can't be configured.
  const std::vector<Expected> expected = {
      {"id", AttributeKind::String, false, false, true, 0},
      {"hostname", AttributeKind::String, true, false, false, 2},
      {"record_type", AttributeKind::String, true, false, false, 1},
      {"content", AttributeKind::String, false, true, true, 0},
      {"dynamic", AttributeKind::Bool, false, true, true, 0},
      {"ttl", AttributeKind::Int64, false, true, true, 1},
      {"enabled", AttributeKind::Bool, false, true, true, 0},
      {"group", AttributeKind::String, false, true, true, 0},
      {"host", AttributeKind::String, false, true, true, 0},
      {"node_name", AttributeKind::String, false, true, true, 0},
      {"domain_id", AttributeKind::Int64, false, false, true, 0},
      {"domain_name", AttributeKind::String, false, false, true, 0},
      {"updated_on", AttributeKind::String, false, false, true, 0},
  };
  const framework::Schema schema = RecordSchema();
  EXPECT_EQ(schema.version, 0);
  // Must stop on a size mismatch, or the loop could read past the end of the schema's list.
  ASSERT_EQ(schema.attributes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [name, attribute] = schema.attributes[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(name, e.name);
    EXPECT_EQ(attribute.kind, e.kind);
    EXPECT_EQ(attribute.required, e.required);
    EXPECT_EQ(attribute.optional, e.optional);
    EXPECT_EQ(attribute.computed, e.computed);
    EXPECT_FALSE(attribute.sensitive);
    EXPECT_EQ(attribute.validators.size(), e.validators);
    // Checks both directions: "enabled" must have a default and no other attribute may.
    EXPECT_EQ(attribute.defaultValue != nullptr, name == "enabled");
    EXPECT_FALSE(attribute.description.empty());
  }
  const auto& enabledDefault = schema.Find("enabled")->defaultValue;
  ASSERT_NE(enabledDefault, nullptr);
  EXPECT_EQ(enabledDefault->DefaultValue(), Value::Bool(true));
  EXPECT_EQ(enabledDefault->Description(), "value defaults to true");
  EXPECT_EQ(enabledDefault->MarkdownDescription(), "value defaults to `true`");
}

TEST(DNSRecordResourceSchema, ValidatorsOfTTLAndRecordType) {
  const framework::Schema schema = RecordSchema();
  struct Case {
    std::string attribute;
    Value value;
    std::vector<std::string> details;  // empty: accepted
  };
  // These rows cover the attribute validators alone. A TTL of 30 passes because they only ask for
  // 0 or more, and a single blank passes as a record type because the length is taken without
  // trimming.
  const std::vector<Case> cases = {
      {"ttl", Value::Number(-1), {"Attribute ttl value must be at least 0, got: -1"}},
      {"ttl", Value::Number(0), {}},
      {"ttl", Value::Number(30), {}},  // the service's own minimum is a separate rule
      {"record_type",
       Value::String(""),
       {"Attribute record_type string length must be at least 1, got: 0"}},
      {"record_type", Value::String(" "), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    framework::Diagnostics diags;
    // Runs the whole validator list without stopping at a failure, so a second complaint about the
    // same value would show up in the comparison.
    for (const auto& validator : schema.Find(c.attribute)->validators) {
      validator->Validate(framework::Path::Root(c.attribute), c.value, diags);
    }
    std::vector<std::string> details;
    for (const auto& d : diags) details.push_back(d.detail);
    EXPECT_EQ(details, c.details);
  }
}

// The record type served by the real provider, as Terraform drives it.
class ServedDNSRecordTest : public ::testing::Test {
 protected:
  framework::server::Server server{New("test")};
  Type type = RecordSchema().ObjectType();

  // Walks the type's attributes in order and puts a typed null where nothing was given. A name in
  // the map that the type lacks is silently ignored, so a misspelt key leaves the intended
  // attribute null instead of failing here.
  Value Config(std::map<std::string, Value> given) const {
    std::vector<Value> attributes;
    for (const auto& [name, attributeType] : type.attributes()) {
      auto it = given.find(name);
      attributes.push_back(it == given.end() ? Value::Null(attributeType) : it->second);
    }
    return Value::Object(type, std::move(attributes));
  }
};

TEST_F(ServedDNSRecordTest, PlanOfANewDynamicRecordDefaultsEnabledAndLeavesTheRestToApply) {
  const Value config =
      Config({{"hostname", Value::String("www.zone.test")}, {"record_type", Value::String("A")}});
  // The null prior state makes this a create. The same value serves as configuration and as
  // proposed state.
  const auto resp =
      server.PlanResourceChange({"ruvo_dns_record", Value::Null(type), config, config});
  ASSERT_EQ(resp.diagnostics.size(), 0u);

  const auto& planned = resp.plannedState;
  ASSERT_TRUE(planned);
  EXPECT_EQ(*planned->Attribute("enabled"), Value::Bool(true));
  EXPECT_EQ(*planned->Attribute("hostname"), Value::String("www.zone.test"));
  // An A record without content is known to be dynamic, and keeps no content.
  EXPECT_EQ(*planned->Attribute("dynamic"), Value::Bool(true));
  EXPECT_TRUE(planned->Attribute("content")->IsNull());
  // Unknown tells Terraform that the value is settled at apply. Had these been planned as null, a
  // value returned later would contradict the plan.
  for (const char* computed :
       {"id", "ttl", "group", "host", "node_name", "domain_id", "domain_name", "updated_on"}) {
    EXPECT_TRUE(planned->Attribute(computed)->IsUnknown()) << computed;
  }
}

TEST_F(ServedDNSRecordTest, ValidationKeepsBothHostnameDiagnosticsOnTheirPath) {
  const auto resp = server.ValidateResourceConfig(
      {"ruvo_dns_record", Config({{"hostname", Value::String("")},
                                  {"record_type", Value::String("TXT")},
                                  {"content", Value::String("v=spf1 -all")},
                                  {"ttl", Value::Number(-1)}})});

  std::vector<std::string> lines;
  for (const auto& d : resp.diagnostics) {
    lines.push_back((d.path ? d.path->String() : "") + ": " + d.summary + ": " + d.detail);
  }
  // Only the first three lines are fixed; further diagnostics are tolerated.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "hostname: Invalid Attribute Value Length: Attribute hostname string length must be "
            "at least 1, got: 0");
  // The empty hostname fails the length check and still reaches the next validator, whose message
  // ends with the empty value.
  EXPECT_EQ(lines[1],
            "hostname: Invalid Attribute Value Match: Attribute hostname must be a valid "
            "fully-qualified hostname, got: ");
  EXPECT_EQ(lines[2],
            "ttl: Invalid Attribute Value: Attribute ttl value must be at least 0, got: -1");
}

}  // namespace
}  // namespace ruvo::provider
