// The retry and pacing settings: the provider block first, then the
// environment; a value out of range is an error on its setting that names
// the range, whether configured (known only at apply, it never met the
// schema's validators) or from a variable.
#include "internal/provider/configuration/client_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ruvo::provider {
namespace {

using framework::Float64Value;
using framework::Int64Value;

// The fixture hides the settings struct of the same name inside these tests, so a test that needs
// the struct by name spells it ruvo::provider::ClientSettings.
class ClientSettings : public ::testing::Test {
 protected:
  // Environment variables belong to the whole process, and a failed ASSERT leaves a test before
  // its own cleanup. Clearing them here keeps a bad value from reaching the next test.
  void TearDown() override {
    for (const char* name :
         {"RUVO_MAX_RETRIES", "RUVO_RETRY_TIMEOUT", "RUVO_REQUESTS_PER_SECOND"}) {
      ::unsetenv(name);
    }
  }
};

TEST_F(ClientSettings, UnsetGivesTheDefaultsAndNoCap) {
  framework::Diagnostics diags;
  const auto options = clientSettingsOptions({}, diags);
  ASSERT_TRUE(options.has_value());
  EXPECT_FALSE(diags.HasError());
  EXPECT_EQ(options->size(), 1u);  // the retry budget, no rate limit
}

// The variable holds text that would be an error if it were parsed, so a result without errors
// shows that a configured rate keeps the variable from being used.
TEST_F(ClientSettings, TheBlockWinsOverTheEnvironment) {
  ::setenv("RUVO_REQUESTS_PER_SECOND", "not a number", 1);
  framework::Diagnostics diags;
  const auto options =
      clientSettingsOptions({Int64Value::Of(0), Int64Value::Of(30), Float64Value::Of(0.5)}, diags);
  ASSERT_TRUE(options.has_value());
  EXPECT_FALSE(diags.HasError());
  // The configured rate of 0.5 adds the second option, the rate limit, to the retry budget.
  EXPECT_EQ(options->size(), 2u);
}

TEST_F(ClientSettings, AConfiguredValueOutOfRangeIsAnErrorOnItsSetting) {
  struct Case {
    ruvo::provider::ClientSettings settings;
    const char* attribute;
    const char* detail;
  };
  // 1001 is one past its upper bound, while the largest int64 would overflow if it were scaled to
  // a finer unit before the range check.
  const Case cases[] = {
      {{.MaxRetries = Int64Value::Of(1001)},
       "max_retries",
       "Attribute max_retries value must be between 0 and 1000, got: 1001"},
      {{.RetryTimeout = Int64Value::Of(9223372036854775807)},
       "retry_timeout",
       "Attribute retry_timeout value must be between 1 and 86400, got: 9223372036854775807"},
      {{.RequestsPerSecond = Float64Value::Of(0.001)},
       "requests_per_second",
       "Attribute requests_per_second value must be at least 0.01, got: 0.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    framework::Diagnostics diags;
    EXPECT_FALSE(clientSettingsOptions(c.settings, diags).has_value());
    // One bad setting gives exactly one diagnostic, and the ASSERT guards the indexing below.
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].path, framework::Path::Root(c.attribute));
    EXPECT_EQ(diags[0].detail, c.detail);
  }
}

TEST_F(ClientSettings, AVariableOutOfItsRangeIsAnErrorOnItsSetting) {
  struct Case {
    const char* variable;
    const char* value;
    const char* expected;
  };
  // 99999999999999999999 does not fit in an int64 and must fail like a value that is merely too
  // large. Infinity would pass a plain lower bound, and NaN compares false with every number, so
  // both need refusing in their own right.
  const Case cases[] = {
      {"RUVO_MAX_RETRIES", "three", "a whole number between 0 and 1000"},
      {"RUVO_MAX_RETRIES", "-1", "a whole number between 0 and 1000"},
      {"RUVO_MAX_RETRIES", "2.5", "a whole number between 0 and 1000"},
      {"RUVO_RETRY_TIMEOUT", "0", "a whole number between 1 and 86400"},
      {"RUVO_RETRY_TIMEOUT", "9223372036854775807", "a whole number between 1 and 86400"},
      {"RUVO_RETRY_TIMEOUT", "99999999999999999999", "a whole number between 1 and 86400"},
      {"RUVO_REQUESTS_PER_SECOND", "0", "a number of at least 0.01"},
      {"RUVO_REQUESTS_PER_SECOND", "inf", "a number of at least 0.01"},
      {"RUVO_REQUESTS_PER_SECOND", "nan", "a number of at least 0.01"},
      {"RUVO_REQUESTS_PER_SECOND", "1/2", "a number of at least 0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    ::setenv(c.variable, c.value, 1);
    framework::Diagnostics diags;
    EXPECT_FALSE(clientSettingsOptions({}, diags).has_value());
    ASSERT_TRUE(diags.HasError());
    // The message quotes the text as it was set, for example: RUVO_MAX_RETRIES must be a whole
    // number between 0 and 1000, got "-1".
    EXPECT_EQ(diags.begin()->detail,
              std::string(c.variable) + " must be " + c.expected + ", got \"" + c.value + "\".");
    ::unsetenv(c.variable);
  }
  // Blanks around the number and exponents are accepted; 1e-2 equals 0.01, which shows that the
  // lower bound is inclusive.
  for (const char* rate : {" 12 ", "0.5", "1e-2"}) {
    SCOPED_TRACE(rate);
    ::setenv("RUVO_REQUESTS_PER_SECOND", rate, 1);
    framework::Diagnostics diags;
    const auto options = clientSettingsOptions({}, diags);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->size(), 2u);
  }
}

}  // namespace
}  // namespace ruvo::provider
