// The retry and pacing settings as real Terraform hands them over: a value
// the provider cannot use is an error on its attribute at plan, before any
// request; a rate below one request a second paces every request.
#include <chrono>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

class ProviderSettings : public WorkspaceTest {
 protected:
  // The provider block with `settings` added, and two records.
  void ConfigureWith(const std::string& settings) const {
    std::string provider = ProviderBlock(fake);
    provider.insert(provider.size() - 2, settings);
    ws.Write("main.tf", provider + TXTRecords(2, "1"));
  }
  int ServiceRequests() const {
    int count = 0;
    for (const auto& entry : fake.Log())
      count += entry["path"].get<std::string>().rfind("/dns", 0) == 0;
    return count;
  }
};

TEST_F(ProviderSettings, AnUnusableSettingIsAnErrorOnItsAttributeAtPlan) {
  ConfigureWith("");
  ExpectApplied();
  struct Case {
    std::string setting;
    std::string detail;
  };
  const Case cases[] = {
      {"max_retries = 2.5",
       "The value of max_retries cannot be used: a number with a fractional part cannot be used "
       "as an integer."},
      {"max_retries = 1001", "Attribute max_retries value must be between 0 and 1000, got: 1001"},
      {"retry_timeout = 9223372036854775807",
       "Attribute retry_timeout value must be between 1 and 86400, got: 9223372036854775807"},
      {"retry_timeout = 0", "Attribute retry_timeout value must be between 1 and 86400, got: 0"},
      {"requests_per_second = 0",
       "Attribute requests_per_second value must be at least 0.01, got: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ConfigureWith("  " + c.setting + "\n");
    fake.Control("POST", "/_control/reset-log");
    ProcessResult planned = Plan(ws);
    EXPECT_EQ(planned.exitCode, 1) << Describe(planned);
    const std::string err = Unwrapped(planned.err);
    EXPECT_NE(err.find("Error: Invalid Attribute Value"), std::string::npos) << err;
    EXPECT_NE(err.find(c.detail), std::string::npos) << err;
    // Terraform shows the line of the attribute the error is on.
    EXPECT_NE(err.find("in provider \"ruvo\":"), std::string::npos) << err;
    EXPECT_NE(err.find(c.setting), std::string::npos) << err;
    EXPECT_EQ(err.find("unexpected error"), std::string::npos) << err;
    EXPECT_EQ(ServiceRequests(), 0);
  }

  // Once the setting is right, the next plan is clean.
  ConfigureWith("  max_retries = 2\n  retry_timeout = 30\n");
  ExpectNoChanges();
  EXPECT_EQ(StateRecordIDs(ws), ServiceRecordIDs(fake, "f-"));
}

// 30 requests a minute: each request of the run starts two seconds after
// the one before.
TEST_F(ProviderSettings, HalfARequestASecondPacesTheWholeRun) {
  ConfigureWith("  requests_per_second = 0.5\n");
  const auto began = std::chrono::steady_clock::now();
  ExpectApplied();
  const auto took = std::chrono::steady_clock::now() - began;
  const int requests = ServiceRequests();
  ASSERT_GE(requests, 3);
  EXPECT_GE(took, std::chrono::milliseconds(2000 * (requests - 1) - 200))
      << requests << " requests";
  EXPECT_EQ(StateRecordIDs(ws), ServiceRecordIDs(fake, "f-"));
  EXPECT_EQ(StateRecordIDs(ws).size(), 2u);
  ExpectNoChanges();
}

}  // namespace
}  // namespace e2e
