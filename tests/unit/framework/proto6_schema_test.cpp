/*
 * Checks what the protobuf service reports about the scripted provider: its schemas, its function,
 * its type names and its answers to two operations it does not carry out. The schema test fetches
 * everything in one call, turns attributes into one-line texts with Describe and compares them
 * with expected texts, then checks that GetFunctions agrees. The expected texts mirror the schemas
 * in scripted_provider.h, so a change there has to be repeated here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/proto6_fixture.h"

namespace framework_test {
namespace {

using SchemaAttribute = tfplugin6::Schema::Attribute;

// Looks up by name, so the tests do not depend on attribute order. The pointer leads into the
// given field and is good only while the response that owns it lives unchanged; nullptr means
// there is no such name.
const SchemaAttribute* FindAttribute(
    const google::protobuf::RepeatedPtrField<SchemaAttribute>& attributes,
    const std::string& name) {
  for (const auto& attribute : attributes) {
    if (attribute.name() == name) return &attribute;
  }
  return nullptr;
}

// One attribute as a line: flags, then the type JSON or the nesting.
std::string Describe(const SchemaAttribute& a) {
  std::string text;
  // Flags are appended in this fixed order, each with a trailing space, so an expected text must
  // list them the same way: a sensitive optional string gives optional sensitive "string".
  if (a.required()) text += "required ";
  if (a.optional()) text += "optional ";
  if (a.computed()) text += "computed ";
  if (a.sensitive()) text += "sensitive ";
  if (a.has_nested_type()) {
    // Any nesting other than SINGLE prints as LIST. Children go through Describe again, so
    // settings with its one child becomes optional SINGLE{label:optional "string";}.
    text += a.nested_type().nesting() == tfplugin6::Schema::Object::SINGLE ? "SINGLE{" : "LIST{";
    for (const auto& child : a.nested_type().attributes())
      text += child.name() + ":" + Describe(child) + ";";
    text += "}";
  } else {
    // The type is JSON text, which is why the expected strings carry their own quotes.
    text += a.type();
  }
  return text;
}

TEST_F(AdapterTest, SchemaCarriesEveryAttributeWithFlagsAndTypes) {
  const auto resp = Call<tfplugin6::GetProviderSchema::Response>(
      &framework::proto6::ProviderService::GetProviderSchema,
      tfplugin6::GetProviderSchema::Request());
  EXPECT_TRUE(resp.diagnostics().empty());

  EXPECT_TRUE(resp.server_capabilities().plan_destroy());
  EXPECT_TRUE(resp.server_capabilities().get_provider_schema_optional());

  ASSERT_EQ(resp.provider().block().attributes_size(), 1);
  EXPECT_EQ(Describe(resp.provider().block().attributes(0)), "optional sensitive \"string\"");
  EXPECT_EQ(resp.provider().block().description(), "A test provider.");

  // The count is asserted before at(), because at() on a protobuf map aborts the whole test
  // program when the key is absent, while ASSERT ends just this test.
  ASSERT_EQ(resp.resource_schemas().count("test_thing"), 1u);
  const tfplugin6::Schema& thing = resp.resource_schemas().at("test_thing");
  EXPECT_EQ(thing.version(), 1);
  EXPECT_EQ(thing.block().description(), "A thing.");
  EXPECT_EQ(thing.block().description_kind(), tfplugin6::PLAIN);

  // size and port are declared as Int64 but are expected as "number", the one numeric type
  // Terraform has.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"id", "computed \"string\""},
      {"hostname", "required \"string\""},
      {"size", "optional \"number\""},
      {"enabled", "optional computed \"bool\""},
      {"note", "optional computed sensitive \"string\""},
      {"updated", "computed \"string\""},
      {"settings", "optional SINGLE{label:optional \"string\";}"},
      {"rules", "optional LIST{port:optional \"number\";proto:optional \"string\";}"},
  };
  // The equal count, together with the lookup of eight distinct names below, rules out an extra or
  // doubled attribute.
  ASSERT_EQ(thing.block().attributes_size(), static_cast<int>(expected.size()));
  for (const auto& [name, description] : expected) {
    const SchemaAttribute* attribute = FindAttribute(thing.block().attributes(), name);
    ASSERT_NE(attribute, nullptr) << name;
    EXPECT_EQ(Describe(*attribute), description) << name;
  }
  // No null check is needed here: the loop above has already ended the test if hostname or
  // settings is absent.
  const SchemaAttribute* hostname = FindAttribute(thing.block().attributes(), "hostname");
  EXPECT_EQ(hostname->description(), "Host name.");
  EXPECT_TRUE(FindAttribute(thing.block().attributes(), "settings")->type().empty())
      << "a nested attribute has no type of its own";

  ASSERT_EQ(resp.data_source_schemas().count("test_lookup"), 1u);
  const tfplugin6::Schema& lookup = resp.data_source_schemas().at("test_lookup");
  ASSERT_EQ(lookup.block().attributes_size(), 2);
  EXPECT_EQ(Describe(*FindAttribute(lookup.block().attributes(), "result")), "computed \"string\"");

  ASSERT_EQ(resp.ephemeral_resource_schemas().count("test_secret"), 1u);
  const tfplugin6::Schema& secret = resp.ephemeral_resource_schemas().at("test_secret");
  EXPECT_EQ(secret.block().description(), "A secret.");
  EXPECT_EQ(Describe(*FindAttribute(secret.block().attributes(), "value")),
            "computed sensitive \"string\"");

  ASSERT_EQ(resp.functions().count("repeat"), 1u);
  const tfplugin6::Function& repeat = resp.functions().at("repeat");
  EXPECT_EQ(repeat.summary(), "Repeats a text.");
  EXPECT_EQ(repeat.description(), "Repeats a text a number of times.");
  ASSERT_EQ(repeat.parameters_size(), 2);
  EXPECT_EQ(repeat.parameters(0).name(), "text");
  EXPECT_EQ(repeat.parameters(0).type(), "\"string\"");
  EXPECT_EQ(repeat.parameters(0).description(), "Text.");
  // RepeatDefinition sets neither option, so both must arrive as false.
  EXPECT_FALSE(repeat.parameters(0).allow_null_value());
  EXPECT_FALSE(repeat.parameters(0).allow_unknown_values());
  EXPECT_EQ(repeat.parameters(1).name(), "times");
  EXPECT_EQ(repeat.parameters(1).type(), "\"number\"");
  // The underscore in return_ is added by protobuf's C++ generator, since return is a keyword.
  EXPECT_EQ(repeat.return_().type(), "\"string\"");
  EXPECT_FALSE(repeat.has_variadic_parameter());

  const auto functions = Call<tfplugin6::GetFunctions::Response>(
      &framework::proto6::ProviderService::GetFunctions, tfplugin6::GetFunctions::Request());
  EXPECT_TRUE(functions.diagnostics().empty());
  ASSERT_EQ(functions.functions().count("repeat"), 1u);
  // Comparing the serialized bytes covers all fields of the definition at once, so the two calls
  // cannot drift apart unnoticed.
  EXPECT_EQ(functions.functions().at("repeat").SerializeAsString(), repeat.SerializeAsString());
}

// The expected names join the provider's type name with each type's suffix, "test" and "_thing"
// giving "test_thing"; the function name has no prefix.
TEST_F(AdapterTest, MetadataListsTheTypes) {
  const auto resp = Call<tfplugin6::Metadata::Response>(
      &framework::proto6::ProviderService::GetMetadata, tfplugin6::Metadata::Request());
  EXPECT_TRUE(resp.diagnostics().empty());
  ASSERT_EQ(resp.resources_size(), 1);
  EXPECT_EQ(resp.resources(0).type_name(), "test_thing");
  ASSERT_EQ(resp.data_sources_size(), 1);
  EXPECT_EQ(resp.data_sources(0).type_name(), "test_lookup");
  ASSERT_EQ(resp.ephemeral_resources_size(), 1);
  EXPECT_EQ(resp.ephemeral_resources(0).type_name(), "test_secret");
  ASSERT_EQ(resp.functions_size(), 1);
  EXPECT_EQ(resp.functions(0).name(), "repeat");
  EXPECT_TRUE(resp.server_capabilities().plan_destroy());
  EXPECT_TRUE(resp.server_capabilities().get_provider_schema_optional());
}

TEST_F(AdapterTest, UnsupportedFeaturesAnswerAtOnce) {
  {
    tfplugin6::MoveResourceState::Request req;
    tfplugin6::MoveResourceState::Response resp;
    // The context is null, so the handler has to answer without using it. The refusal is an error
    // diagnostic inside a successful call, not a failed gRPC status.
    ASSERT_TRUE(service.MoveResourceState(nullptr, &req, &resp).ok());
    ASSERT_EQ(resp.diagnostics_size(), 1);
    EXPECT_EQ(resp.diagnostics(0).severity(), tfplugin6::Diagnostic::ERROR);
    EXPECT_FALSE(resp.has_target_state());
  }
  {
    tfplugin6::StopProvider::Request req;
    tfplugin6::StopProvider::Response resp;
    ASSERT_TRUE(service.StopProvider(nullptr, &req, &resp).ok());
    // An empty error string is how this response reports success.
    EXPECT_TRUE(resp.error().empty());
  }
}

}  // namespace
}  // namespace framework_test
