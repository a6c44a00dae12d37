#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

// Import writes only what the ID tells; the rest comes from the next read.
TEST_F(ServerTest, ImportReturnsTheResourcesStateAsAWholeObject) {
  script->importState = [](const auto& req, auto& resp) {
    EXPECT_TRUE(resp.State.IsNull()) << "the import starts from no state";
    resp.State = framework::State(Thing({{"id", Value::String(req.ID)}}));
  };
  auto resp = ImportResourceState("t-9");

  EXPECT_TRUE(resp.diagnostics().empty());
  ASSERT_EQ(resp.imported_resources_size(), 1);
  const auto& imported = resp.imported_resources(0);
  EXPECT_EQ(imported.type_name(), "test_thing");
  EXPECT_TRUE(imported.private_().empty());
  // Every attribute of the schema is present, in Terraform's canonical
  // msgpack encoding (attributes sorted by name).
  const Value expected = Thing({{"id", Value::String("t-9")}});
  EXPECT_EQ(Decoded(imported.state(), ThingType()), expected);
  EXPECT_EQ(imported.state().msgpack(), framework::EncodeMsgpack(expected));
}

TEST_F(ServerTest, ImportFailuresReturnNoResource) {
  struct Case {
    std::string name;
    std::function<void(const framework::resource::ImportStateRequest&,
                       framework::resource::ImportStateResponse&)>
        importState;  // unset: the framework's default
    std::vector<std::string> summaries;
  };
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
    script->importState = c.importState;
    auto resp = ImportResourceState("t-9");
    EXPECT_EQ(Summaries(resp.diagnostics()), c.summaries);
    EXPECT_EQ(resp.imported_resources_size(), 0);
  }
}

tfplugin6::UpgradeResourceState::Response Upgrade(framework::server::ProviderServer& server,
                                                  int64_t version, const std::string& json,
                                                  bool flatmap = false) {
  tfplugin6::UpgradeResourceState::Request req;
  req.set_type_name("test_thing");
  req.set_version(version);
  req.mutable_raw_state()->set_json(json);
  if (flatmap) (*req.mutable_raw_state()->mutable_flatmap())["id"] = "t-1";
  tfplugin6::UpgradeResourceState::Response resp;
  EXPECT_TRUE(server.UpgradeResourceState(nullptr, &req, &resp).ok());
  return resp;
}

TEST_F(ServerTest, UpgradeReadsStoredJSONWithTheCurrentSchema) {
  const std::string json =
      R"({"id":"t-1","hostname":"a.example.com","size":3,"enabled":false,"note":null,)"
      R"("updated":"u","settings":{"label":"ab"},"rules":[{"port":80,"proto":"tcp"}],)"
      R"("retired_attribute":"dropped"})";
  const Value expected = Thing(
      {{"id", Value::String("t-1")},
       {"hostname", Value::String("a.example.com")},
       {"size", Value::Number(3)},
       {"enabled", Value::Bool(false)},
       {"updated", Value::String("u")},
       {"settings", Settings(Value::String("ab"))},
       {"rules", Rules({Rule(Value::Number(80), Value::String("tcp"))})}});

  for (int64_t version : {0, 1}) {
    SCOPED_TRACE(version);
    auto resp = Upgrade(server, version, json);
    EXPECT_TRUE(resp.diagnostics().empty());
    EXPECT_EQ(Decoded(resp.upgraded_state(), ThingType()), expected);
  }
}

TEST_F(ServerTest, UpgradeRefusesWhatItCannotRead) {
  struct Case {
    std::string name;
    int64_t version;
    std::string json;
    bool flatmap;
  };
  const std::vector<Case> cases = {
      {"newer schema version", 2, R"({"id":"t-1"})", false},
      {"flatmap only", 1, "", true},
      {"no state at all", 1, "", false},
      {"wrong attribute type", 1, R"({"size":"three"})", false},
      {"not JSON", 1, "{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto resp = Upgrade(server, c.version, c.json, c.flatmap);
    ASSERT_EQ(resp.diagnostics_size(), 1);
    EXPECT_EQ(resp.diagnostics(0).severity(), tfplugin6::Diagnostic::ERROR);
    EXPECT_FALSE(resp.has_upgraded_state());
  }
}

}  // namespace
}  // namespace framework_test
