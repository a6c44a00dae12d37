// A TTL changed at the service, outside Terraform, is never hidden: with a
// configured number the next plan sets it back; with 0 ("the service's
// choice") the refresh records what the service holds and the plan keeps
// it, with no diff that no apply could settle.
#include <httplib.h>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

class TTLDrift : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  void Configure(const std::string& ttl) const {
    ws.Write("main.tf", ProviderBlock(fake) +
                            "resource \"ruvo_dns_record\" \"t\" {\n  hostname = \"ttl.zone.test\"\n"
                            "  record_type = \"TXT\"\n  content = \"v\"\n  ttl = " +
                            ttl + "\n}\n");
  }
  json ServiceRecord() const { return fake.RecordsOf("ttl.zone.test").at(0); }
  // Someone changes the TTL with the service's own API.
  void ChangeTTLAtService(int ttl) const {
    const json record = ServiceRecord();
    httplib::Client api("127.0.0.1", fake.port());
    const auto res = api.Post(
        "/dns/1/record/" + std::to_string(record["id"].get<int64_t>()), {{"API-Key", kApiKey}},
        json{{"recordType", "TXT"}, {"content", "v"}, {"ttl", ttl}}.dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    ASSERT_EQ(ServiceRecord()["ttl"], ttl);
  }
  ProcessResult RefreshOnlyPlan() const {
    return ws.Terraform(
        {"plan", "-refresh-only", "-detailed-exitcode", "-no-color", "-input=false"});
  }
  int StateTTL() const { return ws.Resource("ruvo_dns_record.t")["ttl"]; }

  FakeRuvo fake;
  Workspace ws;
};

TEST_F(TTLDrift, ZeroLeavesTheTTLToTheServiceAndStillShowsItsChanges) {
  Configure("0");
  ProcessResult created = Apply(ws);
  ASSERT_EQ(created.exitCode, 0) << Describe(created);
  EXPECT_EQ(StateTTL(), 0) << "the apply keeps what the plan promised";
  const int chosen = ServiceRecord()["ttl"];
  ASSERT_NE(chosen, 0);

  ProcessResult clean = Plan(ws);
  EXPECT_EQ(clean.exitCode, 0) << Describe(clean);
  ProcessResult applied = Apply(ws);  // the refresh lands in state
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  EXPECT_EQ(StateTTL(), chosen);
  EXPECT_EQ(Plan(ws).exitCode, 0);

  ChangeTTLAtService(7200);
  ProcessResult drift = RefreshOnlyPlan();
  EXPECT_EQ(drift.exitCode, 2) << Describe(drift);
  EXPECT_NE(Unwrapped(drift.out).find("~ ttl = " + std::to_string(chosen) + " -> 7200"),
            std::string::npos)
      << drift.out;
  ProcessResult kept = Plan(ws);
  EXPECT_EQ(kept.exitCode, 0) << Describe(kept);
  ASSERT_EQ(Apply(ws).exitCode, 0);
  EXPECT_EQ(StateTTL(), 7200);
  EXPECT_EQ(ServiceRecord()["ttl"], 7200);

  // Other changes of the record leave the service's TTL alone.
  ws.Write("main.tf", ProviderBlock(fake) +
                          "resource \"ruvo_dns_record\" \"t\" {\n  hostname = \"ttl.zone.test\"\n"
                          "  record_type = \"TXT\"\n  content = \"w\"\n  ttl = 0\n}\n");
  ProcessResult edited = Apply(ws);
  ASSERT_EQ(edited.exitCode, 0) << Describe(edited);
  EXPECT_EQ(ServiceRecord()["ttl"], 7200);
  EXPECT_TRUE(ServiceRecord()["content"].get<std::string>().ends_with(" TXT w")) << ServiceRecord();
  EXPECT_EQ(Plan(ws).exitCode, 0);
}

TEST_F(TTLDrift, AConfiguredTTLChangedAtTheServiceIsPlannedBack) {
  Configure("300");
  ASSERT_EQ(Apply(ws).exitCode, 0);
  ChangeTTLAtService(7200);

  ProcessResult drift = Plan(ws);
  EXPECT_EQ(drift.exitCode, 2) << Describe(drift);
  EXPECT_NE(Unwrapped(drift.out).find("~ ttl = 7200 -> 300"), std::string::npos) << drift.out;
  ProcessResult restored = Apply(ws);
  ASSERT_EQ(restored.exitCode, 0) << Describe(restored);
  EXPECT_EQ(ServiceRecord()["ttl"], 300);
  EXPECT_EQ(Plan(ws).exitCode, 0);
}

}  // namespace
}  // namespace e2e
