/*
 * Runs a table of plan requests through the server and compares each answer with a complete
 * expected state. Each row gives a prior state, a proposed state and a configuration; a null prior
 * stands for a create and a null proposal for a destroy. The single test body sends the three
 * values, then expects no diagnostics, no replacement and no recorded resource call. Together the
 * rows fix the order of the rules: defaults are filled in first, the result is compared with the
 * prior state, and only a difference makes unconfigured computed attributes unknown.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

// The prior state of an existing thing: every attribute known.
Value ExistingThing() {
  // Enabled is true, the same as the default, so a configuration that omits it still plans no
  // change.
  return Thing({{"id", Str("t-1")},
                {"hostname", Str("a.example.com")},
                {"size", Value::Number(3)},
                {"enabled", Value::Bool(true)},
                {"note", Str("from service")},
                {"updated", Str("2024-01-01")}});
}

// Rows fill the members by position, so prior, proposed and config, which share one type, must
// keep this order; swapping two of them would still compile.
struct PlanCase {
  // Also becomes the suffix of the generated test name, so it must be unique and hold only
  // letters, digits and underscores.
  std::string name;
  Value prior;
  Value proposed;
  // Needed beside the proposal, which cannot show where a value came from. When hostname changes,
  // the proposal still carries the prior note "from service", but the configuration has none, so
  // note becomes unknown; a configured "mine" is kept.
  Value config;
  Value expected;

  // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
  // contents.
  friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter, because ServerTest already has to supply the
// ::testing::Test base; TestWithParam would bring in a second one.
class PlanResourceChangeTest : public ServerTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(PlanResourceChangeTest, PlansDefaultsAndUnknownComputedValues) {
  const PlanCase& c = GetParam();
  auto resp = PlanResourceChange(c.prior, c.proposed, c.config);

  EXPECT_EQ(Diags(resp.diagnostics), std::vector<Diag>{});
  // Takes in every attribute, so a value wrongly kept fails as surely as one wrongly made unknown.
  // An empty string counts as configured: note "" stays "" on create. With enabled false in the
  // prior state and absent from the configuration, the default true makes a difference, and id,
  // note and updated turn unknown.
  EXPECT_EQ(resp.plannedState, c.expected);
  // Holds for the changed hostname as well: in this schema a new value is an update in place.
  EXPECT_TRUE(resp.requiresReplace.empty());
  EXPECT_TRUE(script->calls.empty()) << "planning calls no resource operation";
}

// Terraform proposes the configuration with prior values for computed
// attributes that the configuration leaves null.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanResourceChangeTest,
    ::testing::Values(
        PlanCase{"CreateDefaultsEnabledAndLeavesOtherComputedUnknown", Value::Null(ThingType()),
                 Thing({{"hostname", Str("a.example.com")}, {"size", Value::Number(3)}}),
                 Thing({{"hostname", Str("a.example.com")}, {"size", Value::Number(3)}}),
                 Thing({{"id", UnknownString()},
                        {"hostname", Str("a.example.com")},
                        {"size", Value::Number(3)},
                        {"enabled", Value::Bool(true)},
                        {"note", UnknownString()},
                        {"updated", UnknownString()}})},
        PlanCase{"CreateKeepsConfiguredValuesOfComputedAttributes", Value::Null(ThingType()),
                 Thing({{"hostname", Str("a.example.com")},
                        {"enabled", Value::Bool(false)},
                        {"note", Str("")}}),
                 Thing({{"hostname", Str("a.example.com")},
                        {"enabled", Value::Bool(false)},
                        {"note", Str("")}}),
                 Thing({{"id", UnknownString()},
                        {"hostname", Str("a.example.com")},
                        {"enabled", Value::Bool(false)},
                        {"note", Str("")},
                        {"updated", UnknownString()}})},
        PlanCase{"CreateKeepsUnknownConfiguredValues", Value::Null(ThingType()),
                 Thing({{"hostname", UnknownString()}, {"enabled", Value::Unknown(Type::Bool())}}),
                 Thing({{"hostname", UnknownString()}, {"enabled", Value::Unknown(Type::Bool())}}),
                 Thing({{"id", UnknownString()},
                        {"hostname", UnknownString()},
                        {"enabled", Value::Unknown(Type::Bool())},
                        {"note", UnknownString()},
                        {"updated", UnknownString()}})},
        PlanCase{"UpdateWithChangeMarksUnconfiguredComputedUnknown", ExistingThing(),
                 ExistingThing().WithAttribute("hostname", Str("b.example.com")),
                 Thing({{"hostname", Str("b.example.com")}, {"size", Value::Number(3)}}),
                 Thing({{"id", UnknownString()},
                        {"hostname", Str("b.example.com")},
                        {"size", Value::Number(3)},
                        {"enabled", Value::Bool(true)},
                        {"note", UnknownString()},
                        {"updated", UnknownString()}})},
        PlanCase{"UpdateWithChangeKeepsConfiguredComputedValue", ExistingThing(),
                 ExistingThing().WithAttribute("note", Str("mine")),
                 Thing({{"hostname", Str("a.example.com")},
                        {"size", Value::Number(3)},
                        {"note", Str("mine")}}),
                 Thing({{"id", UnknownString()},
                        {"hostname", Str("a.example.com")},
                        {"size", Value::Number(3)},
                        {"enabled", Value::Bool(true)},
                        {"note", Str("mine")},
                        {"updated", UnknownString()}})},
        // Removing "enabled = false" from the configuration brings the
        // default back, which is a change.
        PlanCase{"UpdateWhereOnlyTheDefaultChangesIsAChange",
                 ExistingThing().WithAttribute("enabled", Value::Bool(false)),
                 ExistingThing().WithAttribute("enabled", Value::Bool(false)),
                 Thing({{"hostname", Str("a.example.com")}, {"size", Value::Number(3)}}),
                 Thing({{"id", UnknownString()},
                        {"hostname", Str("a.example.com")},
                        {"size", Value::Number(3)},
                        {"enabled", Value::Bool(true)},
                        {"note", UnknownString()},
                        {"updated", UnknownString()}})},
        PlanCase{"UpdateWithoutChangeEqualsPriorState", ExistingThing(), ExistingThing(),
                 Thing({{"hostname", Str("a.example.com")}, {"size", Value::Number(3)}}),
                 ExistingThing()},
        PlanCase{"DestroyStaysNull", ExistingThing(), Value::Null(ThingType()),
                 Value::Null(ThingType()), Value::Null(ThingType())}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace framework_test
