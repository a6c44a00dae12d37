// Ctrl-C during an apply: Terraform stops the provider while creates are on
// their way. A create the service has carried out must end up in state, or
// the next apply makes the record a second time.
#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

std::string TXTRecordsOfTheirOwnHosts(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const std::string name = "i-" + std::to_string(i);
    out += "resource \"ruvo_dns_record\" \"" + name + "\" {\n  hostname = \"" + name +
           ".zone.test\"\n  record_type = \"TXT\"\n  content = \"v" + std::to_string(i) + "\"\n}\n";
  }
  return out;
}

class Interrupt : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  // How many records the service holds per host name this test uses.
  std::map<std::string, int> ServiceHosts() const {
    std::map<std::string, int> hosts;
    for (const auto& record : fake.Records()) {
      const std::string host = record["hostname"];
      if (host.rfind("i-", 0) == 0) ++hosts[host];
    }
    return hosts;
  }
  int CreatesReceived() const { return fake.Requests("POST", "/dns/1/record"); }

  FakeRuvo fake;
  Workspace ws;
};

TEST_F(Interrupt, CreatesUnderWayWhenStoppedLandInStateAndNothingIsMadeTwice) {
  constexpr int kRecords = 30;
  ws.Write("main.tf", ProviderBlock(fake) + TXTRecordsOfTheirOwnHosts(kRecords));
  // Every create takes 3 s at the service; Terraform runs 10 at a time.
  fake.Fault({{"method", "POST"},
              {"pathRegex", "^/dns/1/record$"},
              {"delayMs", 3000},
              {"count", kRecords}});

  // Ctrl-C once the first wave is done and the second is under way.
  ProcessResult interrupted = ws.Terraform({"apply", "-auto-approve", "-no-color", "-input=false"},
                                           {}, [this] { return CreatesReceived() > 10; });
  EXPECT_NE(interrupted.exitCode, 0) << Describe(interrupted);
  EXPECT_NE(interrupted.out.find("Interrupt received"), std::string::npos) << Describe(interrupted);
  // Reads may be cancelled, and a create not yet sent is not sent; a create
  // already sent is never abandoned.
  EXPECT_FALSE(std::regex_search(Unwrapped(interrupted.err),
                                 std::regex(R"(POST "[^"]+": request cancelled(?! before))")))
      << Describe(interrupted);

  // Every record the service holds is in state, and some were left undone.
  // A create the service is still working on would count too.
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  const std::set<std::string> made = ServiceRecordIDs(fake, "i-");
  EXPECT_EQ(StateRecordIDs(ws), made);
  EXPECT_GT(made.size(), 10u);
  EXPECT_LT(made.size(), static_cast<size_t>(kRecords)) << "the stop should leave creates undone";

  fake.Control("POST", "/_control/reset-faults");
  ProcessResult finished = Apply(ws);
  ASSERT_EQ(finished.exitCode, 0) << Describe(finished);
  const std::map<std::string, int> hosts = ServiceHosts();
  EXPECT_EQ(hosts.size(), static_cast<size_t>(kRecords));
  for (const auto& [host, count] : hosts) EXPECT_EQ(count, 1) << host << " made twice";
  EXPECT_EQ(StateRecordIDs(ws), ServiceRecordIDs(fake, "i-"));
  EXPECT_EQ(Plan(ws).exitCode, 0);
}

}  // namespace
}  // namespace e2e
