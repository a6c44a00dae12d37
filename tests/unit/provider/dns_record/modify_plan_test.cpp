// Plans of an existing ruvo_dns_record against the values the record holds,
// as Terraform asks for them after a refresh or an import.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/server/server.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/provider.h"

namespace ruvo::provider {
namespace {

using framework::Type;
using framework::Value;
using Attributes = std::map<std::string, Value>;

// Runs plans through an in-process provider server, the way Terraform would ask for them. Tests
// describe a record as a map of attributes; Held turns it into prior state, Plan builds the
// configuration and the proposal around it, and Object converts both into values of the resource's
// schema type. GoogleTest makes a new fixture for each test, so no server is shared between tests.
class RecordPlan : public ::testing::Test {
 protected:
  // Takes the object type from the resource's own schema, so an attribute added there reaches
  // these values as a null without a change here.
  RecordPlan() {
    framework::SchemaResponse schema;
    NewDNSRecordResource()->Schema({}, schema);
    type = schema.Schema.ObjectType();
  }

  // Goes through the attributes of the type, not of the map, so the values come out complete and
  // in the order the type expects. An attribute not given becomes a null of its own type. A name
  // the type does not have is skipped without an error, so keys must be spelled as in the schema.
  Value Object(const Attributes& given) const {
    std::vector<Value> attributes;
    for (const auto& [name, attributeType] : type.attributes()) {
      auto it = given.find(name);
      attributes.push_back(it == given.end() ? Value::Null(attributeType) : it->second);
    }
    return Value::Object(type, std::move(attributes));
  }

  // A record the service holds, as a refresh left it in state.
  Value Held(const Attributes& values) const {
    // The ID is the domain ID and record ID, in line with domain_id below. The record type,
    // content and host have no default here and stay null unless a test gives them.
    Attributes state = {{"id", Value::String("1/100")},
                        {"hostname", Value::String("www.zone.test")},
                        {"dynamic", Value::Bool(false)},
                        {"ttl", Value::Number(3600)},
                        {"enabled", Value::Bool(true)},
                        {"node_name", Value::String("www")},
                        {"domain_id", Value::Number(1)},
                        {"domain_name", Value::String("zone.test")},
                        {"updated_on", Value::String("2024-01-02T00:00:00Z")}};
    // Given values replace the defaults, such as the TTL of 3600.
    for (auto& [name, value] : values) state[name] = value;
    return Object(state);
  }

  // Terraform's proposal: the configuration, with the prior values of
  // computed attributes it leaves null.
  framework::server::PlanResourceChangeResponse Plan(const Value& prior,
                                                     const Attributes& configured) {
    // The hostname equals the one in Held, so it never adds a difference of its own unless a test
    // overrides it.
    Attributes config = {{"hostname", Value::String("www.zone.test")}};
    for (const auto& [name, value] : configured) config[name] = value;
    const Value configValue = Object(config);
    Value proposed = configValue;
    // A null prior means the record is to be created; there is nothing to carry over and the
    // proposal equals the configuration.
    if (!prior.IsNull()) {
      for (const auto& [name, attributeType] : type.attributes()) {
        // Carries over the prior value for each null attribute without asking the schema whether
        // it is computed. That is how an old host or updated_on gets into the proposal, and the
        // provider has to decide whether it still holds.
        if (configValue.Attribute(name)->IsNull()) {
          proposed = proposed.WithAttribute(name, *prior.Attribute(name));
        }
      }
    }
    // The configuration is passed beside the proposal because it alone still shows which
    // attributes were left null.
    return server.PlanResourceChange({"ruvo_dns_record", prior, proposed, configValue});
  }

  framework::server::Server server{New("test")};
  Type type;
};

// The minimum must not block plans for a record that already lies below it, or an imported record
// could not be managed until its TTL was raised.
TEST_F(RecordPlan, TheMinimumTTLRefusesOnlyATTLThePlanChanges) {
  struct Case {
    const char* name;
    bool exists;
    int64_t heldTTL;
    int64_t configuredTTL;
    bool refused;
  };
  // The rule looks at whether the TTL changes, not at the held value alone: 60 kept at 60 passes,
  // while 60 to 30 and 3600 to 60 are refused. A new record has no held value to excuse it, and 90
  // itself is allowed.
  const Case cases[] = {
      {"a held TTL below the minimum", true, 60, 60, false},
      {"a held TTL lowered further", true, 60, 30, true},
      {"a TTL lowered below the minimum", true, 3600, 60, true},
      {"a new record below the minimum", false, 0, 60, true},
      {"a new record at the minimum", false, 0, 90, false},
  };
  for (const Case& c : cases) {
    const Value prior = c.exists ? Held({{"record_type", Value::String("TXT")},
                                         {"content", Value::String("v")},
                                         {"ttl", Value::Number(c.heldTTL)}})
                                 : Value::Null(type);
    const auto resp = Plan(prior, {{"record_type", Value::String("TXT")},
                                   {"content", Value::String("v")},
                                   {"ttl", Value::Number(c.configuredTTL)}});
    std::vector<std::string> errors;
    for (const auto& d : resp.diagnostics) errors.push_back(d.summary + ": " + d.detail);
    // The whole list is compared, so an additional diagnostic fails the row just as a missing one
    // does.
    const std::vector<std::string> want =
        c.refused ? std::vector<std::string>{"Invalid TTL: invalid TTL " +
                                             std::to_string(c.configuredTTL) +
                                             "s: Ruvo requires TTL >= 90s"}
                  : std::vector<std::string>{};
    EXPECT_EQ(errors, want) << c.name;
    // A plan that changes nothing must equal the prior state in full, with updated_on still known.
    if (!c.refused && c.exists) {
      EXPECT_EQ(*resp.plannedState, prior) << c.name;
    }
  }
}

// The same holds for the content rules: a CNAME the service holds with an
// address as its target (which a new record may not have) plans and keeps it.
TEST_F(RecordPlan, TheContentRulesRefuseOnlyContentThePlanChanges) {
  struct Case {
    const char* name;
    bool exists;
    const char* configured;
    bool refused;
  };
  const Case cases[] = {
      {"the held target", true, "192.0.2.7", false},
      {"the held target in another form", true, "192.0.2.7.", false},
      {"another address", true, "192.0.2.8", true},
      {"a new record", false, "192.0.2.7", true},
  };
  for (const Case& c : cases) {
    const Value prior = c.exists ? Held({{"record_type", Value::String("CNAME")},
                                         {"content", Value::String("192.0.2.7")},
                                         {"host", Value::String("192.0.2.7.")}})
                                 : Value::Null(type);
    const auto resp = Plan(
        prior, {{"record_type", Value::String("CNAME")}, {"content", Value::String(c.configured)}});
    std::vector<std::string> errors;
    for (const auto& d : resp.diagnostics) errors.push_back(d.summary);
    EXPECT_EQ(errors, c.refused ? std::vector<std::string>{"Invalid DNS record content"}
                                : std::vector<std::string>{})
        << c.name;
  }
}

// For an equivalent spelling the plan keeps the held text, not the configured one, so that the
// planned state equals the prior state and no update follows.
TEST_F(RecordPlan, ContentInAnotherFormOfTheHeldValueChangesNothing) {
  struct Case {
    const char* type;
    const char* held;
    const char* configured;
    bool same;
  };
  // Equality depends on the type. Letter case and the final dot do not matter in a CNAME target,
  // but "Hello" and "hello" are different TXT values.
  const Case cases[] = {
      {"AAAA", "2001:db8::10", "2001:0DB8:0:0:0:0:0:10", true},
      {"AAAA", "2001:db8::10", "2001:db8::11", false},
      {"CNAME", "www.zone.test", "www.zone.test.", true},
      {"CNAME", "www.zone.test", "WWW.Zone.Test", true},
      {"CNAME", "www.zone.test", "web.zone.test", false},
      {"A", "192.0.2.10", " 192.0.2.10 ", true},
      {"TXT", "v=spf1 -all", "(v=spf1 -all)", true},
      {"TXT", "Hello", "hello", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.configured);
    const bool cname = std::string(c.type) == "CNAME";
    // A CNAME is held with a host that ends in a dot, while its content has none; the plan must
    // not take that for a difference. Other types hold a null, which still needs its type.
    const Value host =
        cname ? Value::String(std::string(c.held) + ".") : Value::Null(Type::String());
    const Value prior = Held({{"record_type", Value::String(c.type)},
                              {"content", Value::String(c.held)},
                              {"host", host}});
    const auto resp = Plan(
        prior, {{"record_type", Value::String(c.type)}, {"content", Value::String(c.configured)}});
    // The message is evaluated only when the assertion fails, which is when there is a first
    // diagnostic to read.
    ASSERT_TRUE(resp.diagnostics.empty()) << resp.diagnostics.begin()->detail;
    if (c.same) {
      EXPECT_EQ(*resp.plannedState, prior);
    } else {
      EXPECT_EQ(*resp.plannedState->Attribute("content"), Value::String(c.configured));
      // A real change makes the service write the record, so its update time cannot be known while
      // planning.
      EXPECT_TRUE(resp.plannedState->Attribute("updated_on")->IsUnknown());
    }
  }
}

// The configuration does not name a host, so Plan carries the old target into the proposal.
// Keeping it there would leave an A or TXT record with the target of a CNAME.
TEST_F(RecordPlan, ARecordThatStopsBeingACNAMELosesItsHost) {
  const Value prior = Held({{"record_type", Value::String("CNAME")},
                            {"content", Value::String("target.zone.test")},
                            {"host", Value::String("target.zone.test.")}});
  for (const auto& [recordType, content] : {std::pair{"A", "192.0.2.10"}, {"TXT", "v"}}) {
    const auto resp = Plan(
        prior, {{"record_type", Value::String(recordType)}, {"content", Value::String(content)}});
    ASSERT_TRUE(resp.diagnostics.empty()) << recordType;
    // Null, not unknown: the new type has no host for the service to derive.
    EXPECT_TRUE(resp.plannedState->Attribute("host")->IsNull()) << recordType;
  }
  // Another target of the CNAME: the service derives the host from it.
  const auto retargeted = Plan(prior, {{"record_type", Value::String("CNAME")},
                                       {"content", Value::String("next.zone.test")}});
  EXPECT_TRUE(retargeted.plannedState->Attribute("host")->IsUnknown());
}

}  // namespace
}  // namespace ruvo::provider
