// The catalogue of types the server builds from the provider, as the schema
// and metadata operations hand it out and every other operation looks it up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

// The sizes are checked with ASSERT before the first element is read, so a missing type fails the
// test instead of reading past the end of a vector.
TEST_F(ServerTest, SchemaHandsOutEveryTypesSchemaAndTheCapabilities) {
  const auto resp = server.GetProviderSchema();
  EXPECT_TRUE(resp.diagnostics.empty());
  // A null provider schema has to end the test here, as the next line reads through the pointer.
  ASSERT_NE(resp.provider, nullptr);
  EXPECT_EQ(resp.provider->description, "A test provider.");

  ASSERT_EQ(resp.resources.size(), 1u);
  EXPECT_EQ(resp.resources[0].typeName, "test_thing");
  EXPECT_EQ(resp.resources[0].schema->version, 1);
  // The object type is derived from the schema's attributes. It must equal the type the test
  // values are built with, or the other tests would send values that do not fit the schema.
  EXPECT_EQ(resp.resources[0].schema->ObjectType(), ThingType());
  ASSERT_EQ(resp.dataSources.size(), 1u);
  EXPECT_EQ(resp.dataSources[0].typeName, "test_lookup");
  EXPECT_EQ(resp.dataSources[0].schema->ObjectType(), LookupType());
  ASSERT_EQ(resp.ephemeralResources.size(), 1u);
  EXPECT_EQ(resp.ephemeralResources[0].typeName, "test_secret");
  EXPECT_EQ(resp.ephemeralResources[0].schema->ObjectType(), SecretType());
  ASSERT_EQ(resp.functions.size(), 1u);
  EXPECT_EQ(resp.functions[0].name, "repeat");
  EXPECT_EQ(resp.functions[0].definition->parameters.size(), 2u);
  EXPECT_EQ(resp.functions[0].definition->returnType, Type::String());

  const auto functions = server.GetFunctions();
  EXPECT_TRUE(functions.diagnostics.empty());
  ASSERT_EQ(functions.functions.size(), 1u);
  EXPECT_EQ(functions.functions[0].name, "repeat");
  // GetFunctions and GetProviderSchema must hand out the same definition, so a caller may use
  // either one.
  EXPECT_EQ(functions.functions[0].definition, resp.functions[0].definition);

  EXPECT_TRUE(resp.capabilities.planDestroy);
  EXPECT_TRUE(resp.capabilities.getProviderSchemaOptional);
}

// This answer holds names without schemas. Names and capabilities must agree with those of
// GetProviderSchema, since a caller may ask for this answer alone.
TEST_F(ServerTest, MetadataNamesTheTypes) {
  const auto resp = server.GetMetadata();
  EXPECT_TRUE(resp.diagnostics.empty());
  EXPECT_EQ(resp.resources, std::vector<std::string>{"test_thing"});
  EXPECT_EQ(resp.dataSources, std::vector<std::string>{"test_lookup"});
  EXPECT_EQ(resp.ephemeralResources, std::vector<std::string>{"test_secret"});
  EXPECT_EQ(resp.functions, std::vector<std::string>{"repeat"});
  EXPECT_TRUE(resp.capabilities.planDestroy);
  EXPECT_TRUE(resp.capabilities.getProviderSchemaOptional);
}

// Each kind has its own set of names: "test_lookup" is found as a data source but not as a
// resource. A failed lookup returns no type and adds one error.
TEST_F(ServerTest, TypesAreLookedUpByName) {
  framework::Diagnostics diags;
  EXPECT_EQ(server.ResourceType("test_thing", diags), ThingType());
  EXPECT_EQ(server.DataSourceType("test_lookup", diags), LookupType());
  EXPECT_EQ(server.EphemeralResourceType("test_secret", diags), SecretType());
  EXPECT_EQ(server.ProviderType(), ProviderType());
  // The same diagnostics are passed to the failing lookups below, so they must still be empty here
  // for the full comparison at the end to hold.
  EXPECT_TRUE(diags.empty());

  EXPECT_FALSE(server.ResourceType("test_lookup", diags));
  EXPECT_FALSE(server.DataSourceType("test_thing", diags));
  EXPECT_FALSE(server.EphemeralResourceType("test_lookup", diags));
  // Errors are appended in the order of the lookups. The last field is empty because the error
  // concerns the type as a whole and not one of its attributes.
  EXPECT_EQ(Diags(diags),
            (std::vector<Diag>{
                {"error", "Resource Type Not Found",
                 "The provider does not support the resource type test_lookup.", ""},
                {"error", "Data Source Type Not Found",
                 "The provider does not support the data source type test_thing.", ""},
                {"error", "Ephemeral Resource Type Not Found",
                 "The provider does not support the ephemeral resource type test_lookup.", ""}}));
}

// Every operation on a type the provider lacks ends with that error alone.
TEST_F(ServerTest, OperationsOnAnUnknownTypeCallNothing) {
  // The values are built for another type, "test_thing". That does no harm, because the name is
  // looked up first and the request ends there.
  const Value null = Value::Null(ThingType());
  const std::vector<std::string> resource = {"Resource Type Not Found"};
  EXPECT_EQ(Summaries(server.ValidateResourceConfig({"test_other", null}).diagnostics), resource);
  EXPECT_EQ(Summaries(server.UpgradeResourceState({"test_other", 0, "{}"}).diagnostics), resource);
  EXPECT_EQ(Summaries(server.ReadResource({"test_other", Thing({})}).diagnostics), resource);
  EXPECT_EQ(
      Summaries(server.ApplyResourceChange({"test_other", null, Thing({}), Thing({})}).diagnostics),
      resource);
  EXPECT_EQ(Summaries(server.ImportResourceState({"test_other", "x"}).diagnostics), resource);
  // The plan is kept in a variable because two things are checked: the single error and the
  // absence of a planned state, which a caller could otherwise take for a valid plan.
  const auto plan = server.PlanResourceChange({"test_other", null, Thing({}), Thing({})});
  EXPECT_EQ(Summaries(plan.diagnostics), resource);
  EXPECT_FALSE(plan.plannedState);

  const std::vector<std::string> dataSource = {"Data Source Type Not Found"};
  EXPECT_EQ(Summaries(server.ValidateDataResourceConfig({"test_other", null}).diagnostics),
            dataSource);
  EXPECT_EQ(Summaries(server.ReadDataSource({"test_other", null}).diagnostics), dataSource);

  const std::vector<std::string> ephemeral = {"Ephemeral Resource Type Not Found"};
  EXPECT_EQ(Summaries(server.ValidateEphemeralResourceConfig({"test_other", null}).diagnostics),
            ephemeral);
  const auto opened = server.OpenEphemeralResource({"test_other", null});
  EXPECT_EQ(Summaries(opened.diagnostics), ephemeral);
  EXPECT_FALSE(opened.result);
  EXPECT_EQ(Summaries(server.RenewEphemeralResource({"test_other", "p"}).diagnostics), ephemeral);
  EXPECT_EQ(Summaries(server.CloseEphemeralResource({"test_other", "p"}).diagnostics), ephemeral);
  EXPECT_TRUE(script->calls.empty());
  // Not even Configure ran, so the lookup by name comes before an instance is configured.
  EXPECT_TRUE(script->configuredWith.empty());
}

// The texts are compared character by character, so the order of the attribute names and the lack
// of spaces are part of what is checked. A list is written as "list" followed by its element type,
// an object as "object" followed by a map from name to type.
TEST(Schema, ListAttributeTypesInJSONNotation) {
  EXPECT_EQ(ThingAttributeType("rules").JSON(),
            R"(["list",["object",{"port":"number","proto":"string"}]])");
  // A single nested object has no list around it, unlike "rules" above, whose objects are
  // elements.
  EXPECT_EQ(ThingAttributeType("settings").JSON(), R"(["object",{"label":"string"}])");
}

}  // namespace
}  // namespace framework_test
