/*
 * Tests how the server refreshes a stored test_thing. Each case scripts the resource's Read, sends
 * the same stored state through ReadResource and compares the new state, the diagnostic summaries
 * and the recorded calls. The rule under test is that a failed or invalid refresh hands back the
 * prior state. A null state is tested apart, since Read must not run for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

using framework::State;

// Leaves size, settings and rules null. A new value is built at each call, so a case can alter its
// copy without touching another's.
Value Stored() {
  return Thing({{"id", Value::String("t-1")},
                {"hostname", Value::String("a.example.com")},
                {"enabled", Value::Bool(true)},
                {"note", Value::String("n")},
                {"updated", Value::String("2024-01-01")}});
}

struct ReadCase {
  std::string name;
  std::function<void(const framework::resource::ReadRequest&, framework::resource::ReadResponse&)>
      read;
  Value expected;
  std::vector<std::string> summaries;

  // Lets GoogleTest print a failing case by its name instead of its raw bytes.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadResourceTest : public ServerTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadResourceTest, RefreshedStateOrPriorStateOnFailure) {
  const ReadCase& c = GetParam();
  // Setting the behaviour after the server was built works because the resource shares this
  // Script.
  script->read = c.read;
  auto resp = ReadResource(Stored());

  EXPECT_EQ(Summaries(resp.diagnostics), c.summaries);
  EXPECT_EQ(resp.newState, c.expected);
  EXPECT_EQ(script->calls, std::vector<std::string>{"Read"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadResourceTest,
    ::testing::Values(ReadCase{"Refreshed",
                               [](const auto& req, auto& resp) {
                                 EXPECT_EQ(req.State.Raw(), Stored());
                                 EXPECT_EQ(resp.State.Raw(), Stored())
                                     << "the response starts as the prior state";
                                 resp.State = State(
                                     Stored().WithAttribute("note", Value::String("changed")));
                               },
                               Stored().WithAttribute("note", Value::String("changed")),
                               {}},
                      ReadCase{"Unchanged", [](const auto&, auto&) {}, Stored(), {}},
                      ReadCase{"Removed",
                               [](const auto&, auto& resp) { resp.State.RemoveResource(); },
                               Value::Null(ThingType()),
                               {}},
                      ReadCase{"Fails",
                               [](const auto&, auto& resp) {
                                 // Removes the state before reporting the error, to show that the
                                 // error wins: the stored state comes back, not null.
                                 resp.State.RemoveResource();
                                 resp.Diagnostics.AddError("Boom", "it failed");
                               },
                               Stored(),
                               {"Boom"}},
                      ReadCase{"LeavesUnknown",
                               [](const auto&, auto& resp) {
                                 // The script reports no error itself; the expected diagnostic
                                 // comes from the server, which finds the unknown value and keeps
                                 // the prior state.
                                 resp.State = State(Stored().WithAttribute(
                                     "note", Value::Unknown(Type::String())));
                               },
                               Stored(),
                               {"Provider returned invalid result object after refresh"}}),
    [](const auto& info) { return info.param.name; });

// Null means there is no object to refresh, so null comes back.
TEST_F(ServerTest, ReadOfANullStateCallsNothing) {
  auto resp = ReadResource(Value::Null(ThingType()));
  EXPECT_TRUE(resp.diagnostics.empty());
  EXPECT_EQ(resp.newState, Value::Null(ThingType()));
  EXPECT_TRUE(script->calls.empty());
}

}  // namespace
}  // namespace framework_test
