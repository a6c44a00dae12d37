// Many records in one apply, with Terraform running 32 operations at once
// against the one shared client: every record lands once, under its own ID,
// with its own content, and a second plan finds nothing to do.
#include <map>
#include <set>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr int kRecords = 200;

// What record i should look like. The configuration and the later checks both get it from
// PlannedRecord, so they can't drift apart.
struct Planned {
  std::string hostname;
  std::string type;
  std::string content;  // empty: a dynamic record
};

// A mix that takes every write path: dynamic A records (refused, then sent
// again with the zone's address), static A, TXT and CNAME records.
Planned PlannedRecord(int i) {
  // The index makes each hostname unique, and the "c-" prefix is how the test tells its own
  // records from others in the fake service.
  const std::string host = "c-" + std::to_string(i) + ".zone.test";
  switch (i % 4) {
    case 0:
      return {host, "A", ""};
    case 1:
      return {host, "A", "198.18." + std::to_string(i / 256) + "." + std::to_string(i % 256)};
    case 2:
      return {host, "TXT", "text-" + std::to_string(i)};
    default:
      return {host, "CNAME", "target-" + std::to_string(i) + ".zone.test"};
  }
}

std::string Configuration() {
  std::string out;
  for (int i = 0; i < kRecords; ++i) {
    const Planned p = PlannedRecord(i);
    out += "resource \"ruvo_dns_record\" \"r" + std::to_string(i) + "\" {\n  hostname = \"" +
           p.hostname + "\"\n  record_type = \"" + p.type + "\"\n";
    if (!p.content.empty()) out += "  content = \"" + p.content + "\"\n";
    out += "}\n";
  }
  return out;
}

// Takes the arguments by value, so the flag is added to a copy, after the subcommand that has to
// come first.
std::vector<std::string> WithParallelism(std::vector<std::string> args) {
  args.push_back("-parallelism=32");
  return args;
}

TEST(Concurrency, TwoHundredRecordsInOneApplyLandOnceEach) {
  REQUIRE_TERRAFORM();
  FakeRuvo fake;
  Workspace ws;
  ws.Write("main.tf", ProviderBlock(fake) + Configuration());

  ProcessResult applied =
      ws.Terraform(WithParallelism({"apply", "-auto-approve", "-no-color", "-input=false"}));
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);

  std::map<std::string, json> serviceByHost;
  for (const json& record : fake.Records()) {
    const std::string host = record["hostname"];
    if (host.rfind("c-", 0) != 0) continue;
    // emplace keeps the first entry and returns false for a repeated host. The size check below
    // can't see a duplicate, because the map holds a host once however often it was created.
    EXPECT_TRUE(serviceByHost.emplace(host, record).second) << "two records for " << host;
  }
  EXPECT_EQ(serviceByHost.size(), static_cast<size_t>(kRecords));

  std::map<std::string, json> stateByAddress;
  const json resources = ws.State()["values"]["root_module"]["resources"];
  for (const json& resource : resources) {
    stateByAddress[resource["address"]] = resource["values"];
  }
  EXPECT_EQ(stateByAddress.size(), static_cast<size_t>(kRecords));
  std::set<std::string> ids;
  for (int i = 0; i < kRecords; ++i) {
    const Planned p = PlannedRecord(i);
    // operator[] inserts a null for an address that isn't in the state, so the assertion below
    // stops the test there, before any field is read from it.
    const json& state = stateByAddress["ruvo_dns_record.r" + std::to_string(i)];
    ASSERT_TRUE(state.is_object()) << "r" << i;
    const std::string id = state["id"];
    EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
    const json& record = serviceByHost[p.hostname];
    ASSERT_TRUE(record.is_object()) << p.hostname;
    // The ID is the domain's number and the record's number joined by a slash: domain 1 and record
    // 1000 give "1/1000".
    EXPECT_EQ(id, std::to_string(record["domainId"].get<int64_t>()) + "/" +
                      std::to_string(record["id"].get<int64_t>()));
    EXPECT_EQ(state["hostname"], p.hostname);
    // A dynamic record has no configured content to compare with. Its state must say dynamic, and
    // the service's copy must hold the zone's address, 192.0.2.1.
    if (p.content.empty()) {
      EXPECT_EQ(state["dynamic"], true) << p.hostname;
      EXPECT_NE(record["content"].get<std::string>().find("192.0.2.1"), std::string::npos);
    } else {
      EXPECT_EQ(state["content"], p.content) << p.hostname;
    }
  }

  // With -detailed-exitcode, 0 means an empty diff, 2 means pending changes and 1 an error, so 0
  // proves both success and nothing to do.
  ProcessResult planned =
      ws.Terraform(WithParallelism({"plan", "-detailed-exitcode", "-no-color", "-input=false"}));
  EXPECT_EQ(planned.exitCode, 0) << Describe(planned);

  ProcessResult destroyed =
      ws.Terraform(WithParallelism({"destroy", "-auto-approve", "-no-color", "-input=false"}));
  ASSERT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
  for (const json& record : fake.Records()) {
    EXPECT_NE(record["hostname"].get<std::string>().rfind("c-", 0), 0u) << record;
  }
}

}  // namespace
}  // namespace e2e
