// What only the gRPC adapters do: decode DynamicValues (msgpack, or JSON),
// encode results, pass the provider's private bytes through, and keep the
// state Terraform holds when a request cannot even be decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/proto6_fixture.h"

namespace framework_test {
namespace {

using framework::State;
using framework::proto6::ProviderService;

// Sent in place of a state or configuration to make decoding itself fail, before any provider code
// can run.
tfplugin6::DynamicValue Undecodable() {
  tfplugin6::DynamicValue dynamic;
  dynamic.set_msgpack("\xc1");  // never used by msgpack
  return dynamic;
}

TEST_F(AdapterTest, PrivateBytesPassThroughEveryResourceOperation) {
  // Fails on purpose: the bytes must come back even when the read ends in an error, or Terraform
  // would lose them.
  script->read = [](const auto&, auto& resp) { resp.Diagnostics.AddError("Boom", "it failed"); };
  const auto read = ReadResource(StoredThing(), "read-bytes");
  EXPECT_EQ(read.private_(), "read-bytes") << "kept on failure too";

  const Value changed = StoredThing().WithAttribute("size", Value::Number(4));
  script->modifyPlan = [](const auto&, auto& resp) {
    // A nested path, to show that each step is encoded: the attribute settings, then label inside
    // it.
    resp.RequiresReplace = {framework::Path::Root("settings").Attribute("label")};
  };
  // Each operation gets different bytes, so an answer carrying those of another call would be
  // noticed.
  const auto plan = PlanResourceChange(StoredThing(), changed, "plan-bytes");
  EXPECT_TRUE(plan.diagnostics().empty());
  EXPECT_EQ(plan.planned_private(), "plan-bytes");
  // The flag would make Terraform tolerate plans and results that break its consistency rules, so
  // it must stay unset here and on apply.
  EXPECT_FALSE(plan.legacy_type_system());
  ASSERT_EQ(plan.requires_replace_size(), 1);
  EXPECT_EQ(PathText(plan.requires_replace(0)), "settings.label");

  script->update = [&](const auto&, auto& resp) { resp.State = State(changed); };
  const auto applied = ApplyResourceChange(StoredThing(), changed, "apply-bytes");
  EXPECT_TRUE(applied.diagnostics().empty());
  EXPECT_EQ(applied.private_(), "apply-bytes");
  EXPECT_FALSE(applied.legacy_type_system());
  EXPECT_EQ(Decoded(applied.new_state(), ThingType()), changed);
}

TEST_F(AdapterTest, StateArrivesAsMsgpackOrJSON) {
  // Overwrites note, the one attribute in which the JSON below need not agree with StoredThing.
  script->read = [](const auto& req, auto& resp) {
    resp.State = State(req.State.Raw().WithAttribute("note", Value::String("refreshed")));
  };
  tfplugin6::DynamicValue json;
  json.set_json(
      R"({"id":"t-1","hostname":"a.example.com","enabled":true,"note":"n","updated":"u"})");
  // Both passes are checked against one expected encoding, so the JSON text has to describe the
  // same values as StoredThing; change one and the other must follow.
  for (const auto& current : {Dynamic(StoredThing()), json}) {
    const auto resp = ReadResource(current);
    EXPECT_TRUE(resp.diagnostics().empty());
    // Always answered in msgpack.
    EXPECT_EQ(resp.new_state().msgpack(), framework::EncodeMsgpack(StoredThing().WithAttribute(
                                              "note", Value::String("refreshed"))));
  }
}

TEST_F(AdapterTest, UndecodableInputIsAnErrorThatCallsNothing) {
  const auto read = ReadResource(Undecodable());
  // Fatal, since the next check reads the first diagnostic.
  ASSERT_EQ(Summaries(read.diagnostics()), std::vector<std::string>{"Unable to decode state"});
  // Only the start is compared, because the decoder's own reason follows it.
  EXPECT_TRUE(read.diagnostics(0).detail().starts_with(
      "An unexpected error was encountered when decoding the state sent by Terraform: "))
      << read.diagnostics(0).detail();
  // The state that could not be decoded is the only one in the request, so there is nothing to
  // send back.
  EXPECT_FALSE(read.has_new_state());

  // Each undecodable value is named; the prior state stays.
  tfplugin6::ApplyResourceChange::Request req;
  req.set_type_name("test_thing");
  *req.mutable_prior_state() = Dynamic(StoredThing());
  *req.mutable_planned_state() = Undecodable();
  *req.mutable_config() = Undecodable();
  const auto applied =
      Call<tfplugin6::ApplyResourceChange::Response>(&ProviderService::ApplyResourceChange, req);
  // Decoding does not stop at the first failure: the planned state and the configuration are both
  // reported, in that order.
  EXPECT_EQ(Summaries(applied.diagnostics()),
            (std::vector<std::string>{"Unable to decode planned state",
                                      "Unable to decode configuration"}));
  EXPECT_EQ(Decoded(applied.new_state(), ThingType()), StoredThing());

  // A prior state that does not decode leaves none.
  *req.mutable_prior_state() = Undecodable();
  *req.mutable_planned_state() = Dynamic(StoredThing());
  *req.mutable_config() = Dynamic(StoredThing());
  // Reuses the request with the roles reversed: now only the prior state is unreadable.
  const auto created =
      Call<tfplugin6::ApplyResourceChange::Response>(&ProviderService::ApplyResourceChange, req);
  EXPECT_EQ(Summaries(created.diagnostics()),
            std::vector<std::string>{"Unable to decode prior state"});
  // Unlike the failed read, an apply does send a state here, an encoded null of the resource's
  // type.
  EXPECT_EQ(Decoded(created.new_state(), ThingType()), Value::Null(ThingType()));
  // Covers all three calls above: none got as far as the resource.
  EXPECT_TRUE(script->calls.empty());
}

// Terraform's number takes 2.5 where the schema declares a whole number:
// the user's mistake, told on the attribute, for validation and use alike.
TEST_F(AdapterTest, AConfiguredNumberTheSchemaCannotTakeIsAnErrorOnItsAttribute) {
  // A copy of the attribute types, altered below so that the test can encode a value the real
  // schema would not accept.
  Type::Attributes attributes = ThingType().attributes();
  std::vector<Value> values;
  for (auto& [name, type] : attributes) {
    // The loop variable is a reference, so this changes the copied map itself. It must, because
    // the object type built afterwards has to match the float 2.5 placed in values.
    if (name == "size") type = Type::Float64();
    values.push_back(name == "size" ? Value::Float64(2.5) : Value::Null(type));
  }
  const Value config = Value::Object(Type::Object(attributes), values);
  const std::vector<Diag> expected = {
      {"error", "Invalid Attribute Value",
       "The value of size cannot be used: a number with a fractional part cannot be used as an "
       "integer.",
       "size"}};
  // The adapter decodes by the schema's own type, where size is an integer, and 2.5 does not fit.
  // The error names size instead of rejecting the configuration as a whole.
  EXPECT_EQ(Diags(ValidateResourceConfig(config).diagnostics()), expected);
  EXPECT_TRUE(script->calls.empty());
}

TEST_F(AdapterTest, AnUnknownTypeGetsNoState) {
  tfplugin6::ApplyResourceChange::Request req;
  req.set_type_name("test_other");
  // Without a known type there is no schema to encode a state by, so the field stays unset; even a
  // null state would need a type.
  const auto applied =
      Call<tfplugin6::ApplyResourceChange::Response>(&ProviderService::ApplyResourceChange, req);
  EXPECT_EQ(Summaries(applied.diagnostics()), std::vector<std::string>{"Resource Type Not Found"});
  EXPECT_FALSE(applied.has_new_state());

  tfplugin6::PlanResourceChange::Request plan;
  plan.set_type_name("test_other");
  const auto planned =
      Call<tfplugin6::PlanResourceChange::Response>(&ProviderService::PlanResourceChange, plan);
  EXPECT_EQ(Summaries(planned.diagnostics()), std::vector<std::string>{"Resource Type Not Found"});
  EXPECT_FALSE(planned.has_planned_state());
}

TEST_F(AdapterTest, DataSourceStateIsEncodedOnlyOnSuccess) {
  const Value found =
      Lookup({{"hostname", Value::String("a.example.com")}, {"result", Value::String("found")}});
  // Captures found by reference; it stays in scope until the script is replaced below.
  script->readData = [&](const auto&, auto& resp) { resp.State = State(found); };
  const auto read = ReadDataSource(Lookup({{"hostname", Value::String("a.example.com")}}));
  EXPECT_TRUE(read.diagnostics().empty());
  EXPECT_EQ(Decoded(read.state(), LookupType()), found);

  script->readData = [](const auto&, auto& resp) { resp.Diagnostics.AddError("Boom", "no"); };
  const auto failed = ReadDataSource(Lookup({{"hostname", Value::String("a.example.com")}}));
  EXPECT_EQ(Summaries(failed.diagnostics()), std::vector<std::string>{"Boom"});
  // The field is absent, not an encoded null, so the error is all that the answer carries.
  EXPECT_FALSE(failed.has_state());
}

TEST_F(AdapterTest, ImportedStateInCanonicalMsgpack) {
  script->importState = [](const auto& req, auto& resp) {
    // Builds the state from the requested ID, so "t-9" in the result proves that the ID reached
    // the resource.
    resp.State = State(Thing({{"id", Value::String(req.ID)}}));
  };
  const auto resp = ImportResourceState("t-9");
  EXPECT_TRUE(resp.diagnostics().empty());
  // Fatal, because the entry at index 0 is read next.
  ASSERT_EQ(resp.imported_resources_size(), 1);
  const auto& imported = resp.imported_resources(0);
  EXPECT_EQ(imported.type_name(), "test_thing");
  // The script sets no private bytes, so none may appear.
  EXPECT_TRUE(imported.private_().empty());
  // Terraform's canonical encoding: attributes sorted by name, every one present.
  EXPECT_EQ(imported.state().msgpack(),
            framework::EncodeMsgpack(Thing({{"id", Value::String("t-9")}})));
}

TEST_F(AdapterTest, UpgradeReadsTheRawStateJSON) {
  tfplugin6::UpgradeResourceState::Request req;
  req.set_type_name("test_thing");
  req.set_version(1);
  // The stored state arrives as JSON text and not as a DynamicValue. It names only id and
  // hostname, and must decode to the same object as a Thing given just those two.
  req.mutable_raw_state()->set_json(R"({"id":"t-1","hostname":"a.example.com"})");
  const auto upgraded =
      Call<tfplugin6::UpgradeResourceState::Response>(&ProviderService::UpgradeResourceState, req);
  EXPECT_TRUE(upgraded.diagnostics().empty());
  EXPECT_EQ(Decoded(upgraded.upgraded_state(), ThingType()),
            Thing({{"id", Value::String("t-1")}, {"hostname", Value::String("a.example.com")}}));

  // The legacy flatmap form is not read.
  req.mutable_raw_state()->clear_json();
  (*req.mutable_raw_state()->mutable_flatmap())["id"] = "t-1";
  const auto flatmap =
      Call<tfplugin6::UpgradeResourceState::Response>(&ProviderService::UpgradeResourceState, req);
  // The type is known and the request well formed, so the error concerns the state's format alone,
  // and no upgraded state goes with it.
  EXPECT_EQ(Summaries(flatmap.diagnostics()),
            std::vector<std::string>{"Unable to Upgrade Resource State"});
  EXPECT_FALSE(flatmap.has_upgraded_state());
}

TEST_F(AdapterTest, DiagnosticsKeepSeverityTextAndEveryPathStep) {
  // Three diagnostics cover a missing path, a list index between two attributes, and a map key
  // with a space in it.
  script->validate = [](const auto&, auto& resp) {
    resp.Diagnostics.AddWarning("Heads up", "unbound");
    resp.Diagnostics.AddAttributeError(framework::Path::Root("rules").AtIndex(1).Attribute("port"),
                                       "Bad port", "no");
    resp.Diagnostics.AddAttributeError(framework::Path::Root("tags").AtKey("a b"), "Bad tag", "no");
  };
  const auto resp = ValidateResourceConfig(Thing({{"hostname", Value::String("a.example.com")}}));
  // Order counts as well as content. AtIndex(1) appears as [1], and the key is quoted, which keeps
  // it distinct from an index.
  EXPECT_EQ(Diags(resp.diagnostics()),
            (std::vector<Diag>{{"warning", "Heads up", "unbound", ""},
                               {"error", "Bad port", "no", "rules[1].port"},
                               {"error", "Bad tag", "no", "tags[\"a b\"]"}}));
  // The empty path text above would look the same for a path without steps, so the field itself is
  // checked.
  EXPECT_FALSE(resp.diagnostics(0).has_attribute()) << "an unbound diagnostic has no path";
}

}  // namespace
}  // namespace framework_test
