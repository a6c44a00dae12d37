// A service that throttles or fails for a moment, with real Terraform: the
// run succeeds, nothing is created twice, and the next plan is clean.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using json = nlohmann::json;

class Throttling : public WorkspaceTest {
 protected:
  std::set<std::string> StateIDs() const { return StateRecordIDs(ws); }
  std::set<std::string> ServiceIDs() const { return ServiceRecordIDs(fake, "f-"); }
  int Throttled() const {
    return fake.Control("GET", "/_control/rate-limit")["throttled"].get<int>();
  }
};

TEST_F(Throttling, AnApplyAgainstARateLimitPacesItselfAndCreatesEachRecordOnce) {
  constexpr int kRecords = 60;
  Configure(TXTRecords(kRecords, "1"));
  fake.Control("POST", "/_control/rate-limit",
               {{"perSecond", 15}, {"burst", 15}, {"retryAfter", 1}});

  ProcessResult applied =
      ws.Terraform({"apply", "-auto-approve", "-no-color", "-input=false", "-parallelism=10"});
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  EXPECT_EQ(StateIDs().size(), size_t{kRecords});
  EXPECT_EQ(StateIDs(), ServiceIDs());
  // The first burst meets the limit; after it the process keeps below it.
  EXPECT_LT(Throttled(), 20) << "a storm of 429s";

  ExpectNoChanges();
  Configure(TXTRecords(kRecords, "2"));
  ProcessResult edited =
      ws.Terraform({"apply", "-auto-approve", "-no-color", "-input=false", "-parallelism=10"});
  ASSERT_EQ(edited.exitCode, 0) << Describe(edited);
  ExpectNoChanges();
  EXPECT_EQ(StateIDs(), ServiceIDs());

  ProcessResult destroyed = Destroy(ws);
  ASSERT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
  EXPECT_TRUE(ServiceIDs().empty());
}

TEST_F(Throttling, AMomentaryFailureOfAReadIsRetried) {
  constexpr int kRecords = 30;
  Configure(TXTRecords(kRecords, "1"));
  ExpectApplied();
  // The zone's list, and the record that a refresh reads by itself first.
  for (const auto& [status, path] : {std::pair{503, "^/dns/1/record$"},
                                     {429, "^/dns/1/record$"},
                                     {502, "^/dns/1/record/[0-9]+$"}}) {
    SCOPED_TRACE(std::to_string(status) + " " + path);
    fake.Fault(HTMLFault("GET", path, status));
    ExpectNoChanges();
  }
  EXPECT_EQ(StateIDs(), ServiceIDs());
}

TEST_F(Throttling, RetriesTurnedOffFailOnTheFirstGatewayError) {
  Configure(TXTRecords(3, "1"));
  ExpectApplied();
  fake.Fault(HTMLFault("GET", "^/dns/1/record/[0-9]+$", 503));
  ProcessResult planned = Plan(ws, {{"RUVO_MAX_RETRIES", "0"}});
  EXPECT_EQ(planned.exitCode, 1) << Describe(planned);
  EXPECT_NE(Unwrapped(planned.err).find("ruvo API returned status 503"), std::string::npos)
      << planned.err;
}

TEST_F(Throttling, UpdatesAndDeletesOutlastAGatewayError) {
  Configure(TXTRecords(3, "1"));
  ExpectApplied();
  fake.Fault(HTMLFault("POST", "^/dns/1/record/[0-9]+$", 503));
  Configure(TXTRecords(3, "2"));
  ExpectApplied();
  ExpectNoChanges();

  // One delete fails at a gateway; another is carried out but its answer
  // lost, so its retry finds the record gone.
  fake.Fault(HTMLFault("DELETE", "^/dns/1/record/[0-9]+$", 502));
  json lost = HTMLFault("DELETE", "^/dns/1/record/[0-9]+$", 504);
  lost["mode"] = "after";
  fake.Fault(lost);
  ProcessResult destroyed = Destroy(ws);
  ASSERT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
  EXPECT_TRUE(StateIDs().empty());
  EXPECT_TRUE(ServiceIDs().empty());
}

// One 429 asking for a wait past retry_timeout fails the plan at once,
// naming the wait and the setting, rather than holding every request of
// the process for the whole time; once the service answers again, nothing
// has changed.
TEST_F(Throttling, ARetryAfterBeyondRetryTimeoutFailsAtOnceNamingBoth) {
  Configure(TXTRecords(3, "1"));
  ExpectApplied();
  struct Case {
    const char* retryAfter;
    std::string settings;  // added to the provider block
    std::string expected;
  };
  const Case cases[] = {
      {"3600", "",
       "Ruvo asked to wait 3600 s before further requests (Retry-After), longer than "
       "retry_timeout allows (120 s per request"},
      {"200", "  retry_timeout = 60\n",
       "Ruvo asked to wait 200 s before further requests (Retry-After), longer than "
       "retry_timeout allows (60 s per request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    std::string provider = ProviderBlock(fake);
    provider.insert(provider.size() - 2, c.settings);
    ws.Write("main.tf", provider + TXTRecords(3, "1"));
    fake.Fault(
        {{"method", "GET"},
         {"pathRegex", "^/dns/1/record(/[0-9]+)?$"},
         {"status", 429},
         {"headers", {{"Retry-After", c.retryAfter}}},
         {"body",
          R"({"statusCode":429,"exception":{"statusCode":429,"type":"TooManyRequests","message":"Slow down."}})"}});
    const auto began = std::chrono::steady_clock::now();
    ProcessResult planned = Plan(ws);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
    EXPECT_EQ(planned.exitCode, 1) << Describe(planned);
    EXPECT_NE(Unwrapped(planned.err).find(c.expected), std::string::npos) << planned.err;

    fake.Control("POST", "/_control/reset-faults");
    ExpectNoChanges();
    EXPECT_EQ(StateIDs(), ServiceIDs());
  }
}

}  // namespace
}  // namespace e2e
