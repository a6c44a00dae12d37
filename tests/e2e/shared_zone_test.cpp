// Two Terraform runs, in two working directories, against one zone: the
// duplicate guard of each run checks a picture of the zone no older than a
// few seconds, and a create that lands after its check grew older is
// checked again, so that a record made twice does not go unsaid.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kCreatePath = "/dns/1/record";

class SharedZone : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }
  void Configure(const Workspace& ws, const std::string& resources) const {
    ws.Write("main.tf", ProviderBlock(fake) + resources);
  }
  // Holds back the next `count` creates until `arrived` creates have come
  // in, then by `ms`, before Ruvo stores them: the runs meet at the fake
  // however long each takes to start.
  void SlowCreates(int count, int ms, int arrived) const {
    fake.Fault({{"method", "POST"},
                {"pathRegex", "^/dns/1/record$"},
                {"delayMs", ms},
                {"count", count},
                {"holdForRequests", arrived}});
  }
  void WaitForCreates(int n) const {
    for (int i = 0; i < 300 && fake.Requests("POST", kCreatePath) < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(fake.Requests("POST", kCreatePath), n);
  }
  std::string IDOf(const std::string& hostname, size_t i = 0) const {
    return "1/" + std::to_string(fake.RecordsOf(hostname)[i]["id"].get<int64_t>());
  }

  FakeRuvo fake;
  Workspace first, second;
};

// Both runs checked the zone before either record landed, and Ruvo was slow
// to answer (past the few seconds a check holds, or only past a slow
// answer's two): each run checks again after its create, and one that sees
// the other's record says so. The record twice is settled by giving it up
// in one of the configurations.
class SlowService : public SharedZone, public ::testing::WithParamInterface<int> {};

TEST_P(SlowService, ARecordMadeTwiceAtTheSameTimeIsReported) {
  const std::string record = TXTRecords(1, "1");
  Configure(first, record);
  Configure(second, record);
  SlowCreates(2, GetParam(), 2);
  ProcessResult a, b;
  std::thread runA([&] { a = Apply(first); });
  WaitForCreates(1);
  std::thread runB([&] { b = Apply(second); });
  runA.join();
  runB.join();
  ASSERT_EQ(a.exitCode, 0) << Describe(a);
  ASSERT_EQ(b.exitCode, 0) << Describe(b);
  ASSERT_EQ(fake.RecordsOf("f-0.zone.test").size(), 2u) << "Ruvo has no conditional create";

  const std::string idA = first.Resource("ruvo_dns_record.f-0")["id"];
  const std::string idB = second.Resource("ruvo_dns_record.f-0")["id"];
  const std::string saidA = Unwrapped(a.out + a.err), saidB = Unwrapped(b.out + b.err);
  const std::string warning = "Warning: Ruvo DNS record held twice";
  const bool reported =
      (saidA.find(warning) != std::string::npos && saidA.find(idB) != std::string::npos) ||
      (saidB.find(warning) != std::string::npos && saidB.find(idA) != std::string::npos);
  EXPECT_TRUE(reported) << saidA << "\n----\n" << saidB;
  EXPECT_NE((saidA + saidB).find("Another Terraform run or another client created the same record"),
            std::string::npos);

  Configure(second, "");
  ProcessResult dropped = Apply(second);
  ASSERT_EQ(dropped.exitCode, 0) << Describe(dropped);
  EXPECT_EQ(fake.RecordsOf("f-0.zone.test").size(), 1u);
  EXPECT_EQ(IDOf("f-0.zone.test"), idA);
  for (const Workspace* ws : {&first, &second}) {
    ProcessResult r = Plan(*ws);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
  }
}

INSTANTIATE_TEST_SUITE_P(CreateTakes, SlowService, ::testing::Values(3000, 6000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "ms";
                         });

// A run whose picture of the zone has grown old lists the zone again before
// its next create, and so refuses a record that the other run made
// meanwhile rather than making it a second time.
TEST_F(SharedZone, AnOldPictureOfTheZoneIsListedAgainBeforeACreate) {
  Configure(first, TXTRecords(1, "1"));
  // The second run's own record first, held until the first run's create
  // has come in, then slow; the shared one after it.
  Configure(second, RecordBlock("g-0",
                                "hostname = \"g-0.zone.test\"\n  record_type = \"TXT\"\n"
                                "  content = \"g\"\n") +
                        RecordBlock("f-0",
                                    "hostname = \"f-0.zone.test\"\n  record_type = \"TXT\"\n"
                                    "  content = \"v0-1\"\n"
                                    "  depends_on = [ruvo_dns_record.g-0]\n"));
  SlowCreates(1, 6000, 2);
  ProcessResult b;
  std::thread runB([&] { b = Apply(second); });
  WaitForCreates(1);
  ProcessResult a = Apply(first);
  runB.join();
  ASSERT_EQ(a.exitCode, 0) << Describe(a);
  EXPECT_EQ(b.exitCode, 1) << Describe(b);
  const std::string err = Unwrapped(b.err);
  EXPECT_NE(err.find("Error: Ruvo DNS record already exists"), std::string::npos) << err;
  EXPECT_NE(err.find("ID \"" + IDOf("f-0.zone.test") + "\""), std::string::npos) << err;
  EXPECT_EQ(fake.RecordsOf("f-0.zone.test").size(), 1u);

  Configure(second, RecordBlock("g-0",
                                "hostname = \"g-0.zone.test\"\n  record_type = \"TXT\"\n"
                                "  content = \"g\"\n"));
  for (const Workspace* ws : {&first, &second}) {
    ProcessResult r = Plan(*ws);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
  }
  EXPECT_EQ(fake.RecordsOf("g-0.zone.test").size(), 1u);
}

// Twins that no check could see at their create (two fast runs, or a
// client beside Terraform) show at the next refresh that reads the zone's
// list.
TEST_F(SharedZone, ARefreshThatListsTheZoneReportsARecordHeldTwice) {
  Configure(first, TXTRecords(3, "1"));
  ASSERT_EQ(Apply(first).exitCode, 0);
  std::vector<std::string> extras;
  for (const std::string node : {"f-0", "f-1"}) {
    const json made = fake.CreateRecord(
        1, {{"nodeName", node}, {"recordType", "TXT"}, {"content", "v" + node.substr(2) + "-1"}});
    extras.push_back(std::to_string(made["id"].get<int64_t>()));
  }
  ProcessResult planned = Plan(first);
  EXPECT_EQ(planned.exitCode, 0) << Describe(planned);
  const std::string said = Unwrapped(planned.out + planned.err);
  EXPECT_NE(said.find("Warning: Ruvo DNS record held twice"), std::string::npos) << said;
  EXPECT_TRUE(said.find("\"1/" + extras[0] + "\"") != std::string::npos ||
              said.find("\"1/" + extras[1] + "\"") != std::string::npos)
      << said;

  for (const std::string& id : extras) fake.Control("POST", "/_control/delete-record/" + id);
  planned = Plan(first);
  EXPECT_EQ(planned.exitCode, 0) << Describe(planned);
  EXPECT_EQ(Unwrapped(planned.out + planned.err).find("held twice"), std::string::npos);
  EXPECT_EQ(ServiceRecordIDs(fake, "f-"), StateRecordIDs(first));
}

}  // namespace
}  // namespace e2e
