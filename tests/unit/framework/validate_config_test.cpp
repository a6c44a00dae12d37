/*
 * Sends resource and data source configurations to the server's validation calls and compares the
 * diagnostics that come back with expected lists. A table of named cases drives the attribute
 * validators through one parameterized test. Two fixture tests then check that the resource's own
 * hook runs after those validators and that data sources take the same kind of check. The last
 * test calls a validator directly, with no server between, to see when a broken pattern shows
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

const char* kMatch = "Invalid Attribute Value Match";
const char* kLength = "Invalid Attribute Value Length";

struct ValidateCase {
  std::string name;
  Value config;
  // Compared element by element, so order counts. An empty list means the configuration must pass
  // with no diagnostic at all.
  std::vector<Diag> expected;

  // GoogleTest finds this by argument-dependent lookup and prints the case name where it would
  // otherwise dump the struct's bytes.
  friend void PrintTo(const ValidateCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one ServerTest already has.
class ValidateResourceConfigTest : public ServerTest,
                                   public ::testing::WithParamInterface<ValidateCase> {};

TEST_P(ValidateResourceConfigTest, RunsEveryValidatorAndKeepsEveryDiagnostic) {
  const ValidateCase& c = GetParam();
  auto resp = ValidateResourceConfig(c.config);
  EXPECT_EQ(Diags(resp.diagnostics), c.expected);
}

// Several values sit on a limit: size 0, port 1 and the two-letter label "ab" pass, while -1, 0
// and "x" fall one short. In the nested case port 22 passes and port 0 fails, so the only rule
// path expected is rules[1].port, counted from zero. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateResourceConfigTest,
    ::testing::Values(
        ValidateCase{"Valid",
                     Thing({{"hostname", Value::String("a.example.com")},
                            {"size", Value::Number(0)},
                            {"settings", Settings(Value::String("ab"))},
                            {"rules", Rules({Rule(Value::Number(1), Value::Null(Type()))})}}),
                     {}},
        ValidateCase{"UnknownAndNullValuesAreNotChecked",
                     Thing({{"hostname", Value::Unknown(Type::String())},
                            {"size", Value::Unknown(Type::Number())},
                            {"settings", Settings(Value::Unknown(Type::String()))},
                            {"rules", Value::Unknown(ThingAttributeType("rules"))}}),
                     {}},
        ValidateCase{
            "EmptyHostnameFailsBothValidators",
            Thing({{"hostname", Value::String("")}}),
            {{"error", kLength, "Attribute hostname string length must be at least 1, got: 0",
              "hostname"},
             {"error", kMatch,
              "Attribute hostname must be a valid fully-qualified hostname, got: ", "hostname"}}},
        ValidateCase{
            "BadHostnameFailsOnlyThePattern",
            Thing({{"hostname", Value::String("localhost")}}),
            {{"error", kMatch,
              "Attribute hostname must be a valid fully-qualified hostname, got: localhost",
              "hostname"}}},
        ValidateCase{
            "NestedAttributesOnTheirPaths",
            Thing({{"hostname", Value::String("a.example.com")},
                   {"size", Value::Number(-1)},
                   {"settings", Settings(Value::String("x"))},
                   {"rules", Rules({Rule(Value::Number(22), Value::String("tcp")),
                                    Rule(Value::Number(0), Value::String("udp"))})}}),
            {{"error", "Invalid Attribute Value",
              "Attribute size value must be at least 0, got: -1", "size"},
             {"error", kLength, "Attribute settings.label string length must be at least 2, got: 1",
              "settings.label"},
             {"error", "Invalid Attribute Value",
              "Attribute rules[1].port value must be at least 1, got: 0", "rules[1].port"}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ServerTest, ResourceValidateConfigRunsAfterTheAttributeValidators) {
  script->validate = [](const auto& req, auto& resp) {
    // The hook gets the configuration as it was sent, even though the empty hostname has already
    // failed two validators.
    EXPECT_EQ(req.Config.Raw(), Thing({{"hostname", Value::String("")}}));
    resp.Diagnostics.AddWarning("Resource check", "ran");
  };
  auto resp = ValidateResourceConfig(Thing({{"hostname", Value::String("")}}));
  // The hook's warning comes last, after both attribute errors, and does not replace them.
  EXPECT_EQ(Summaries(resp.diagnostics),
            (std::vector<std::string>{kLength, kMatch, "Resource check"}));
  EXPECT_EQ(script->calls, std::vector<std::string>{"ValidateConfig"});
}

TEST_F(ServerTest, DataSourceConfigIsValidatedToo) {
  // The hyphen at the start of the first label breaks the pattern; the value is otherwise a dotted
  // name.
  auto resp = server.ValidateDataResourceConfig(
      {"test_lookup", Lookup({{"hostname", Value::String("-a.example.com")}})});
  EXPECT_EQ(Diags(resp.diagnostics),
            (std::vector<Diag>{{"error", kMatch,
                                "Attribute hostname must be a valid fully-qualified hostname, got: "
                                "-a.example.com",
                                "hostname"}}));
}

// The pattern compiles at the first known value; a broken one is a bug that
// surfaces there, and the request's guard reports it.
TEST(StringRegexMatches, ABrokenPatternThrowsAtTheFirstKnownValue) {
  // The group is never closed, so the pattern cannot compile, yet making the validator must not
  // throw.
  const auto broken = framework::StringRegexMatches("(", "never matches");
  framework::Diagnostics diags;
  const framework::Path path = framework::Path::Root("hostname");
  // An unknown value has no text to match, so this call must return before the pattern is
  // compiled.
  broken->Validate(path, Value::Unknown(Type::String()), diags);
  EXPECT_THROW(broken->Validate(path, Value::String("a.example.com"), diags),
               std::invalid_argument);
  // The failure travels as an exception alone; neither call may leave a diagnostic behind.
  EXPECT_TRUE(diags.empty());
}

}  // namespace
}  // namespace framework_test
