// The hand-off of provider data from ConfigureProvider to every resource,
// data source and ephemeral resource instance, and requests that end when an instance's Configure
// reports an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

using framework::State;

// The pointer form of any_cast returns null instead of throwing when the any is empty or holds
// another type, so a wrong hand-off shows up as a failed comparison with the fallback text. The
// stored type must be exactly std::string; a plain string literal put into the any would not
// match.
std::string AsText(const std::any& data) {
  const auto* text = std::any_cast<std::string>(&data);
  return text != nullptr ? *text : "<not a string>";
}

// Gives each kind of instance its own text, so data handed to the wrong kind fails a comparison.
// The hook also checks the configuration it receives, so a test that uses it must configure the
// provider with the token "secret".
void HandOutData(Script& script) {
  script.configureProvider = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.TerraformVersion, "");
    EXPECT_EQ(req.Config.Raw(), ProviderConfig({{"token", Value::String("secret")}}));
    // The explicit std::string matters: the any would otherwise hold a const char* and AsText
    // would not recognise it.
    resp.ResourceData = std::string("for resources");
    resp.DataSourceData = std::string("for data sources");
    resp.EphemeralResourceData = std::string("for ephemeral resources");
  };
}

// Without a ConfigureProvider call an instance is still configured, once per request, but with an
// empty any. Real instances therefore have to cope with absent data.
TEST_F(ServerTest, InstancesGetNoDataBeforeConfigureProvider) {
  ReadResource(StoredThing());
  ReadDataSource(Lookup({{"hostname", Value::String("a.example.com")}}));
  // ASSERT ends the test on a wrong count, so the indexing below cannot run past the end of the
  // vector.
  ASSERT_EQ(script->configuredWith.size(), 2u);
  EXPECT_FALSE(script->configuredWith[0].has_value());
  EXPECT_FALSE(script->configuredWith[1].has_value());
}

// Each request adds one entry to configuredWith, so the order of the requests fixes the indexes
// checked below: 0 and 1 are the resource, 2 the data source, 3 to 5 the ephemeral resource.
TEST_F(ServerTest, ProviderDataReachesEveryNewInstance) {
  HandOutData(*script);
  auto configured = ConfigureProvider(ProviderConfig({{"token", Value::String("secret")}}));
  ASSERT_TRUE(configured.diagnostics.empty());

  ReadResource(StoredThing());
  // A stored prior state with a null planned state is a deletion, which is why the call list below
  // shows "Delete".
  ApplyResourceChange(StoredThing(), Value::Null(ThingType()), Value::Null(ThingType()));
  ReadDataSource(Lookup({{"hostname", Value::String("a.example.com")}}));
  OpenEphemeralResource(Secret({{"hostname", Value::String("a.example.com")}}));
  server.RenewEphemeralResource({"test_secret", "p"});
  server.CloseEphemeralResource({"test_secret", "p"});

  ASSERT_EQ(script->configuredWith.size(), 6u);
  EXPECT_EQ(AsText(script->configuredWith[0]), "for resources");
  EXPECT_EQ(AsText(script->configuredWith[1]), "for resources");
  EXPECT_EQ(AsText(script->configuredWith[2]), "for data sources");
  for (size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(AsText(script->configuredWith[i]), "for ephemeral resources");
  }
  // Seven calls stand against six configured instances, because ConfigureProvider is a call on the
  // provider itself and configures no instance.
  EXPECT_EQ(script->calls, (std::vector<std::string>{"ConfigureProvider", "Read", "Delete",
                                                     "ReadData", "Open", "Renew", "Close"}));
}

// ValidateConfig and ModifyPlan run on the serving thread: their instances
// never see the provider data, so they cannot reach a service and stall every
// other call, and a Configure that would refuse the data cannot end a plan.
TEST_F(ServerTest, ServingThreadHooksGetUnconfiguredInstances) {
  HandOutData(*script);
  ASSERT_TRUE(
      ConfigureProvider(ProviderConfig({{"token", Value::String("secret")}})).diagnostics.empty());
  // Set after the provider is configured, this hook puts an error into the response of an instance
  // that gets configured. The empty diagnostics below therefore show that Configure was skipped,
  // not just that it went well.
  script->configureInstance = [](const auto&, auto& resp) {
    resp.Diagnostics.AddError("Unexpected configure type", "Expected *data, got int");
  };
  script->modifyPlan = [](const auto&, auto&) {};

  const Value config = Thing({{"hostname", Value::String("a.example.com")}});
  EXPECT_TRUE(ValidateResourceConfig(config).diagnostics.empty());
  auto planned = PlanResourceChange(Value::Null(ThingType()), config, config);
  EXPECT_TRUE(planned.diagnostics.empty());
  EXPECT_TRUE(planned.plannedState.has_value());
  EXPECT_TRUE(
      server.ValidateEphemeralResourceConfig({"test_secret", Secret({})}).diagnostics.empty());

  EXPECT_TRUE(script->configuredWith.empty());
  // The second "ValidateConfig" comes from the ephemeral resource; both kinds record the same
  // name, so only the position tells them apart.
  EXPECT_EQ(script->calls, (std::vector<std::string>{"ConfigureProvider", "ValidateConfig",
                                                     "ModifyPlan", "ValidateConfig"}));
}

// Data set before the error is dropped as a whole: the hook fills ResourceData with "half-built",
// yet the later read is configured with an empty any. The server still serves that read, so a
// failed ConfigureProvider does not block later requests.
TEST_F(ServerTest, AFailedConfigureProviderHandsOutNothing) {
  script->configureProvider = [](const auto&, auto& resp) {
    resp.ResourceData = std::string("half-built");
    // The path given here comes back as the fourth field of the Diag compared below.
    resp.Diagnostics.AddAttributeError(framework::Path::Root("token"), "Missing token", "set it");
  };
  auto configured = ConfigureProvider();
  EXPECT_EQ(Diags(configured.diagnostics),
            (std::vector<Diag>{{"error", "Missing token", "set it", "token"}}));

  ReadResource(StoredThing());
  ASSERT_EQ(script->configuredWith.size(), 1u);
  EXPECT_FALSE(script->configuredWith[0].has_value());
}

// The error from an instance's Configure is reported once per request and the hook for the
// operation is not reached. What differs between requests is the value returned beside the error,
// so each is checked on its own.
TEST_F(ServerTest, AConfigureErrorEndsEveryRequestWithoutItsOperation) {
  script->configureInstance = [](const auto&, auto& resp) {
    resp.Diagnostics.AddError("Unexpected configure type", "Expected *data, got int");
  };
  const std::vector<std::string> expected = {"Unexpected configure type"};

  auto read = ReadResource(StoredThing());
  EXPECT_EQ(Summaries(read.diagnostics), expected);
  // A failed read returns the state it was given; an empty one would make the resource look as if
  // it were gone.
  EXPECT_EQ(read.newState, StoredThing());

  auto created = ApplyResourceChange(Value::Null(ThingType()), StoredThing(), StoredThing());
  EXPECT_EQ(Summaries(created.diagnostics), expected);
  // A failed create returns the prior state, here null, and not the planned one, so nothing is
  // recorded as created.
  EXPECT_EQ(created.newState, Value::Null(ThingType()));

  auto imported = ImportResourceState("t-1");
  EXPECT_EQ(Summaries(imported.diagnostics), expected);
  EXPECT_TRUE(imported.importedResources.empty());

  auto data = ReadDataSource(Lookup({{"hostname", Value::String("a.example.com")}}));
  EXPECT_EQ(Summaries(data.diagnostics), expected);
  EXPECT_FALSE(data.state);

  auto opened = OpenEphemeralResource(Secret({{"hostname", Value::String("a.example.com")}}));
  EXPECT_EQ(Summaries(opened.diagnostics), expected);
  EXPECT_FALSE(opened.result);
  EXPECT_EQ(Summaries(server.RenewEphemeralResource({"test_secret", "p"}).diagnostics), expected);
  EXPECT_EQ(Summaries(server.CloseEphemeralResource({"test_secret", "p"}).diagnostics), expected);

  // One check covers all the requests above, since the call list is not reset between them.
  EXPECT_TRUE(script->calls.empty());
}

// Errors end a request but warnings do not: the read still runs, and the warning from Configure
// ends up in the diagnostics of the read's response.
TEST_F(ServerTest, ConfigureWarningsAreKeptAndTheOperationRuns) {
  script->configureInstance = [](const auto&, auto& resp) {
    resp.Diagnostics.AddWarning("Heads up", "still fine");
  };
  script->readData = [](const auto& req, auto& resp) {
    EXPECT_EQ(resp.State.Raw(), req.Config.Raw()) << "the state starts as the configuration";
    resp.State = State(
        Lookup({{"hostname", Value::String("a.example.com")}, {"result", Value::String("found")}}));
  };
  // "result" is sent as unknown, so the hook has to replace it; an unknown left in the state would
  // turn the read into an error, as the next test shows.
  auto resp = ReadDataSource(Lookup(
      {{"hostname", Value::String("a.example.com")}, {"result", Value::Unknown(Type::String())}}));
  EXPECT_EQ(Summaries(resp.diagnostics), std::vector<std::string>{"Heads up"});
  EXPECT_EQ(resp.state, Lookup({{"hostname", Value::String("a.example.com")},
                                {"result", Value::String("found")}}));
}

TEST_F(ServerTest, DataSourceReadFailuresSetNoState) {
  struct Case {
    std::string name;
    std::function<void(const framework::datasource::ReadRequest&,
                       framework::datasource::ReadResponse&)>
        read;
    std::vector<std::string> summaries;
  };
  // The second hook does nothing. Since the state starts as the configuration, "result" is still
  // unknown when the hook returns, and the server refuses the object by itself.
  const std::vector<Case> cases = {
      {"error",
       [](const auto&, auto& resp) {
         // This state is fully known, so the error is the one possible reason for it to be
         // dropped.
         resp.State = State(Lookup(
             {{"hostname", Value::String("h.example.com")}, {"result", Value::String("partial")}}));
         resp.Diagnostics.AddError("Boom", "it failed");
       },
       {"Boom"}},
      {"unknown left",
       [](const auto&, auto&) {},
       {"Provider returned invalid result object after read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server sees the script's current hooks, so one server can serve all the cases as long as
    // the hook is replaced before the request.
    script->readData = c.read;
    auto resp = ReadDataSource(Lookup({{"hostname", Value::String("h.example.com")},
                                       {"result", Value::Unknown(Type::String())}}));
    EXPECT_EQ(Summaries(resp.diagnostics), c.summaries);
    EXPECT_FALSE(resp.state);
  }
}

// StopProvider cancels the Context of every later operation.
TEST_F(ServerTest, StopProviderStopsTheOperationsContext) {
  // One read before the stop and one after it give {false, true}. The second entry also shows that
  // the server still runs operations once stopped; it is up to the operation to look at its
  // Context.
  ReadResource(StoredThing());
  server.StopProvider();
  ReadResource(StoredThing());
  EXPECT_EQ(script->stopRequested, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace framework_test
