/*
 * Checks what the server returns from applying a create, an update or a delete, both on success
 * and after a failure. The small builders below supply the configuration, plans and states; a test
 * places lambdas in script to act as the resource's operations and then calls ApplyResourceChange
 * with prior, plan and configuration. A null prior makes the call a create, a null plan makes it a
 * delete, and two real values make it an update. The lambdas must be set before the call, and
 * script->calls shows afterwards which operations ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

using framework::State;

Value Config() { return Thing({{"hostname", Str("a.example.com")}}); }

// The configured hostname and the value of enabled are known already. id, note and updated are
// unknown, and the resource has to settle all three during the create.
Value PlannedCreate() {
  return Thing({{"id", Value::Unknown(Type::String())},
                {"hostname", Str("a.example.com")},
                {"enabled", Value::Bool(true)},
                {"note", Value::Unknown(Type::String())},
                {"updated", Value::Unknown(Type::String())}});
}

// The planned create with its three unknowns filled in. hostname and enabled keep their planned
// values.
Value Created() {
  return Thing({{"id", Str("t-1")},
                {"hostname", Str("a.example.com")},
                {"enabled", Value::Bool(true)},
                {"note", Str("n")},
                {"updated", Str("2024-01-01")}});
}

Value Prior() { return Created(); }

// Only hostname changes and only updated becomes unknown; id, note and enabled stay as in the
// prior state. An update therefore has a single value left to settle.
Value PlannedUpdate() {
  return Prior()
      .WithAttribute("hostname", Str("b.example.com"))
      .WithAttribute("updated", Value::Unknown(Type::String()));
}

Value Updated() {
  return Prior().WithAttribute("hostname", Str("b.example.com")).WithAttribute("updated", Str("x"));
}

// Only records the error and does not stop the caller, so a lambda can write state first and fail
// afterwards.
void Fail(framework::Diagnostics& diags) { diags.AddError("Boom", "it failed"); }

TEST_F(ServerTest, CreateWritesTheResourcesStateAndSeesThePlan) {
  script->create = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Plan.Raw(), PlannedCreate());
    EXPECT_EQ(req.Config.Raw(), Config());
    EXPECT_EQ(resp.State.Raw(), PlannedCreate()) << "the response state starts as the plan";
    // Without this line the response would still be the plan with its unknowns, which the
    // CreateLeavesUnknowns case shows to be an error.
    resp.State = State(Created());
  };
  auto resp = ApplyResourceChange(Value::Null(ThingType()), PlannedCreate(), Config());

  EXPECT_TRUE(resp.diagnostics.empty());
  EXPECT_EQ(resp.newState, Created());
  // The expectations inside the lambda run only if the server calls it, so this line also proves
  // that they were checked.
  EXPECT_EQ(script->calls, std::vector<std::string>{"Create"});
}

TEST_F(ServerTest, UpdateAndDeleteSeeTheirRequests) {
  script->update = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.State.Raw(), Prior());
    EXPECT_EQ(req.Plan.Raw(), PlannedUpdate());
    resp.State = State(Updated());
  };
  // The response is left untouched, yet the new state below is null: after a delete without errors
  // the server clears the state itself.
  script->remove = [](const auto& req, auto&) { EXPECT_EQ(req.State.Raw(), Prior()); };

  auto updated = ApplyResourceChange(Prior(), PlannedUpdate(), Config());
  EXPECT_TRUE(updated.diagnostics.empty());
  EXPECT_EQ(updated.newState, Updated());

  auto deleted = ApplyResourceChange(Prior(), Value::Null(ThingType()), Value::Null(ThingType()));
  EXPECT_TRUE(deleted.diagnostics.empty());
  EXPECT_EQ(deleted.newState, Value::Null(ThingType()));
  // One script serves both applies, so the log holds the calls of both, in order.
  EXPECT_EQ(script->calls, (std::vector<std::string>{"Update", "Delete"}));
}

// A failed or invalid apply tells Terraform what really exists: nothing after
// a failed create, the prior state after a failed update or delete.
struct ApplyFailureCase {
  // Also becomes the last part of the gtest name, so it must be unique and made of letters and
  // digits.
  std::string name;
  Value prior;
  Value planned;
  // Sets the script's lambdas before the apply. A case sets just the operations it needs.
  std::function<void(Script&)> arrange;
  std::vector<std::string> summaries;

  // gtest finds this by argument-dependent lookup and prints the name in place of a dump of the
  // whole case.
  friend void PrintTo(const ApplyFailureCase& c, std::ostream* os) { *os << c.name; }
};

class ApplyFailureTest : public ServerTest,
                         public ::testing::WithParamInterface<ApplyFailureCase> {};

TEST_P(ApplyFailureTest, NewStateIsWhatExists) {
  const ApplyFailureCase& c = GetParam();
  c.arrange(*script);
  // A delete has no configuration, so its null plan is passed in that place too.
  auto resp = ApplyResourceChange(c.prior, c.planned, c.planned.IsNull() ? c.planned : Config());

  EXPECT_EQ(Summaries(resp.diagnostics), c.summaries);
  // One rule covers all the cases: the prior state comes back. For a create that is null, and for
  // an update it is Prior(), even where the resource had already written Updated().
  const Value expected = c.prior;  // null for a create
  EXPECT_EQ(resp.newState, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyFailureTest,
    ::testing::Values(
        ApplyFailureCase{"CreateFails",
                         Value::Null(ThingType()),
                         PlannedCreate(),
                         [](Script& s) {
                           // Whatever the resource wrote before failing is dropped.
                           s.create = [](const auto&, auto& resp) {
                             resp.State = State(Created());
                             Fail(resp.Diagnostics);
                           };
                         },
                         {"Boom"}},
        ApplyFailureCase{"CreateLeavesUnknowns",
                         Value::Null(ThingType()),
                         PlannedCreate(),
                         [](Script& s) { s.create = [](const auto&, auto&) {}; },
                         {"Provider returned invalid result object after apply"}},
        ApplyFailureCase{"CreateRemovesState",
                         Value::Null(ThingType()),
                         PlannedCreate(),
                         [](Script& s) {
                           // Succeeds without an error but leaves no state, which the server
                           // reports with a message of its own.
                           s.create = [](const auto&, auto& resp) { resp.State.RemoveResource(); };
                         },
                         {"Missing Resource State After Apply"}},
        ApplyFailureCase{"UpdateFails",
                         Prior(),
                         PlannedUpdate(),
                         [](Script& s) {
                           s.update = [](const auto&, auto& resp) {
                             resp.State = State(Updated());
                             Fail(resp.Diagnostics);
                           };
                         },
                         {"Boom"}},
        ApplyFailureCase{"UpdateLeavesUnknowns",
                         Prior(),
                         PlannedUpdate(),
                         [](Script& s) { s.update = [](const auto&, auto&) {}; },
                         {"Provider returned invalid result object after apply"}},
        ApplyFailureCase{
            "DeleteFails",
            Prior(),
            Value::Null(ThingType()),
            [](Script& s) { s.remove = [](const auto&, auto& resp) { Fail(resp.Diagnostics); }; },
            {"Boom"}},
        ApplyFailureCase{"ConfigureFails",
                         Prior(),
                         PlannedUpdate(),
                         [](Script& s) {
                           s.configureInstance = [](const auto&, auto& resp) {
                             resp.Diagnostics.AddError("Bad data", "wrong type");
                           };
                           // Never expected to run: an error while the instance is being
                           // configured must stop the apply before the resource is asked to change
                           // anything.
                           s.update = [](const auto&, auto&) { ADD_FAILURE() << "Update ran"; };
                         },
                         {"Bad data"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ServerTest, WarningsOfASuccessfulApplyAreKept) {
  script->create = [](const auto&, auto& resp) {
    // A warning does not count as a failure, so the created state is kept and not replaced by the
    // prior one.
    resp.Diagnostics.AddWarning("Careful", "but fine");
    resp.State = State(Created());
  };
  auto resp = ApplyResourceChange(Value::Null(ThingType()), PlannedCreate(), Config());
  EXPECT_EQ(Diags(resp.diagnostics), (std::vector<Diag>{{"warning", "Careful", "but fine", ""}}));
  EXPECT_EQ(resp.newState, Created());
}

}  // namespace
}  // namespace framework_test
