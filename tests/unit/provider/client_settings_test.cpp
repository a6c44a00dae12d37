// The retry and pacing settings: the provider block first, then the
// environment, and a clear error for a variable that is no whole number.
#include "internal/provider/client_settings.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace ruvo::provider {
namespace {

using framework::Int64Value;

// The environment belongs to the whole process, so a variable left set by one test would reach the
// next. The clearing sits in TearDown because that also runs when a failed ASSERT has left a test
// body early.
class ClientSettings : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"RUVO_MAX_RETRIES", "RUVO_RETRY_TIMEOUT", "RUVO_REQUESTS_PER_SECOND"}) {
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

TEST_F(ClientSettings, TheBlockWinsOverTheEnvironment) {
  ::setenv("RUVO_REQUESTS_PER_SECOND", "not a number", 1);
  // The variable now holds text that would be an error if it were read, so a result without
  // diagnostics shows that the block's value is taken first.
  framework::Diagnostics diags;
  const auto options = clientSettingsOptions(
      {Int64Value::Of(0), Int64Value::Of(30), Int64Value::Of(5)}, diags);
  ASSERT_TRUE(options.has_value());
  EXPECT_FALSE(diags.HasError());
  EXPECT_EQ(options->size(), 2u);
}

TEST_F(ClientSettings, AVariableThatIsNoWholeNumberIsAnErrorOnItsSetting) {
  for (const auto& [variable, value] :
       {std::pair{"RUVO_MAX_RETRIES", "three"}, {"RUVO_MAX_RETRIES", "-1"},
        {"RUVO_RETRY_TIMEOUT", "0"}, {"RUVO_REQUESTS_PER_SECOND", "2.5"}}) {
    SCOPED_TRACE(std::string(variable) + "=" + value);
    ::setenv(variable, value, 1);
    // Fresh for each pair, so the first diagnostic below belongs to this variable and value alone.
    framework::Diagnostics diags;
    EXPECT_FALSE(clientSettingsOptions({}, diags).has_value());
    ASSERT_TRUE(diags.HasError());
    const std::string detail = diags.begin()->detail;
    EXPECT_NE(detail.find(variable), std::string::npos) << detail;
    EXPECT_NE(detail.find(value), std::string::npos) << detail;
    ::unsetenv(variable);
  }
  ::setenv("RUVO_REQUESTS_PER_SECOND", " 12 ", 1);
  // Blanks around a number are accepted: " 12 " sets a rate limit, which joins the retry budget as
  // the second option.
  framework::Diagnostics diags;
  const auto options = clientSettingsOptions({}, diags);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->size(), 2u);
}

}  // namespace
}  // namespace ruvo::provider
