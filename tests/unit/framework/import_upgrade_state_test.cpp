/*
 * Checks two requests that produce a resource state from something other than a typed value: an
 * import, which starts from an ID, and an upgrade, which starts from stored JSON. Import goes
 * through the scripted importState hook, which is set before the request, while the upgrade tests
 * need no hook and rely on the server and the current schema. Both follow one rule: the caller
 * gets a whole object that fits the schema, or an error and no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

// Import writes only what the ID tells; the rest comes from the next read.
TEST_F(ServerTest, ImportReturnsTheResourcesStateAsAWholeObject) {
  // The state is null at the start, so the hook assigns a whole object instead of changing one.
  // The ID "t-9" from the request comes back as the attribute "id".
  script->importState = [](const auto& req, auto& resp) {
    EXPECT_TRUE(resp.State.IsNull()) << "the import starts from no state";
    resp.State = framework::State(Thing({{"id", Value::String(req.ID)}}));
  };
  auto resp = ImportResourceState("t-9");

  EXPECT_TRUE(resp.diagnostics.empty());
  ASSERT_EQ(resp.importedResources.size(), 1u);
  EXPECT_EQ(resp.importedResources[0].typeName, "test_thing");
  // Every attribute of the schema is present.
  EXPECT_EQ(resp.importedResources[0].state, Thing({{"id", Value::String("t-9")}}));
}

TEST_F(ServerTest, ImportFailuresReturnNoResource) {
  struct Case {
    std::string name;
    std::function<void(const framework::resource::ImportStateRequest&,
                       framework::resource::ImportStateResponse&)>
        importState;  // unset: the framework's default
    std::vector<std::string> summaries;
  };
  // The second hook writes a usable state and then an error, and the error wins. The third leaves
  // the state null, which is reported as an error and not returned as an import of nothing.
  const std::vector<Case> cases = {
      {"default refuses", nullptr, {"Resource Import Not Implemented"}},
      {"resource fails",
       [](const auto&, auto& resp) {
         resp.State = framework::State(Thing({{"id", Value::String("x")}}));
         resp.Diagnostics.AddError("Bad ID", "nope");
       },
       {"Bad ID"}},
      {"resource writes nothing", [](const auto&, auto&) {}, {"Missing Resource Import State"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, including the null one: assigning nullptr empties the std::function,
    // so a hook from another case cannot stay in place.
    script->importState = c.importState;
    auto resp = ImportResourceState("t-9");
    EXPECT_EQ(Summaries(resp.diagnostics), c.summaries);
    EXPECT_TRUE(resp.importedResources.empty());
  }
}

TEST_F(ServerTest, UpgradeReadsStoredJSONWithTheCurrentSchema) {
  // Adjacent raw strings join into one JSON object. "note" is an explicit null and matches the
  // attribute left out of the expected value, while "retired_attribute" is not in the schema and
  // is dropped without an error.
  const std::string json =
      R"({"id":"t-1","hostname":"a.example.com","size":3,"enabled":false,"note":null,)"
      R"("updated":"u","settings":{"label":"ab"},"rules":[{"port":80,"proto":"tcp"}],)"
      R"("retired_attribute":"dropped"})";
  const Value expected = Thing({{"id", Value::String("t-1")},
                                {"hostname", Value::String("a.example.com")},
                                {"size", Value::Number(3)},
                                {"enabled", Value::Bool(false)},
                                {"updated", Value::String("u")},
                                {"settings", Settings(Value::String("ab"))},
                                {"rules", Rules({Rule(Value::Number(80), Value::String("tcp"))})}});

  // The schema has version 1. State stored under the older version 0 is read in exactly the same
  // way as current state.
  for (int64_t version : {0, 1}) {
    SCOPED_TRACE(version);
    auto resp = server.UpgradeResourceState({"test_thing", version, json});
    EXPECT_TRUE(resp.diagnostics.empty());
    EXPECT_EQ(resp.upgradedState, expected);
  }
}

TEST_F(ServerTest, UpgradeRefusesWhatItCannotRead) {
  struct Case {
    std::string name;
    int64_t version;
    std::string json;
    std::string summary;
  };
  // Version 2 is above the schema's version 1 and is refused although its JSON is readable. The
  // last two cases pass the version check and fail on reading, which gives them a different
  // summary.
  const std::vector<Case> cases = {
      {"newer schema version", 2, R"({"id":"t-1"})", "Unable to Upgrade Resource State"},
      {"no JSON (flatmap or nothing)", 1, "", "Unable to Upgrade Resource State"},
      {"wrong attribute type", 1, R"({"size":"three"})",
       "Unable to Read Previously Saved State for UpgradeResourceState"},
      {"not JSON", 1, "{", "Unable to Read Previously Saved State for UpgradeResourceState"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto resp = server.UpgradeResourceState({"test_thing", c.version, c.json});
    EXPECT_EQ(Summaries(resp.diagnostics), std::vector<std::string>{c.summary});
    EXPECT_FALSE(resp.upgradedState);
  }
}

}  // namespace
}  // namespace framework_test
