// How many requests real Terraform's commands cost at the service: a
// refresh of many records of one zone is one record read and one list, a
// create one root lookup and one list per zone plus the create, an update
// its write, and none of it changes what Terraform sees: drift still shows,
// failures still name themselves, and an update's state is the record as
// the service now has it.
#include <httplib.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kGetOne = "GET /dns/{id}/record/{id}";
constexpr const char* kList = "GET /dns/{id}/record";
constexpr const char* kCreate = "POST /dns/{id}/record";
constexpr const char* kUpdate = "POST /dns/{id}/record/{id}";
constexpr const char* kDelete = "DELETE /dns/{id}/record/{id}";
constexpr const char* kRootLookup = "GET /dns/getroot/{hostname}";
constexpr const char* kListDomains = "GET /dns";

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class RequestEconomy : public WorkspaceTest {
 protected:
  // Runs `command` with the service's request log emptied first; the
  // requests it made, by route, are in `counts` afterwards.
  ProcessResult Counted(ProcessResult (*command)(const Workspace&, const Environment&)) {
    fake.Control("POST", "/_control/reset-log");
    ProcessResult r = command(ws, {});
    counts = fake.Control("GET", "/_control/log/counts");
    return r;
  }
  int Count(const std::string& route) const { return counts["byRoute"].value(route, 0); }
  int Total() const { return counts["total"]; }

  int64_t RecordID(const std::string& hostname) const {
    const json records = fake.RecordsOf(hostname);
    return records.size() == 1 ? records[0]["id"].get<int64_t>() : 0;
  }
  // A change made at the service by someone else.
  void ChangeBehindTheBack(const std::string& hostname, const std::string& content) const {
    httplib::Client service("127.0.0.1", fake.port());
    const json body = {{"nodeName", hostname.substr(0, hostname.find('.'))},
                       {"recordType", "TXT"},
                       {"content", content}};
    auto res = service.Post("/dns/1/record/" + std::to_string(RecordID(hostname)),
                            {{"API-Key", kApiKey}}, body.dump(), "application/json");
    ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
  }

  json counts;
};

TEST_F(RequestEconomy, ManyRecordsOfOneZoneCostAboutOneRequestEach) {
  constexpr int kRecords = 30;
  Configure(TXTRecords(kRecords, "1"));

  ProcessResult applied = Counted(Apply);
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  EXPECT_EQ(Count(kRootLookup), 1) << counts;
  EXPECT_EQ(Count(kListDomains), 1) << counts;
  EXPECT_EQ(Count(kCreate), kRecords) << counts;
  EXPECT_EQ(Count(kList), 1) << "the zone as it was before the creates: " << counts;
  EXPECT_EQ(Total(), kRecords + 3) << counts;

  ProcessResult planned = Counted(Plan);
  EXPECT_EQ(planned.exitCode, 0) << Describe(planned);
  EXPECT_EQ(Count(kGetOne), 1) << counts;
  EXPECT_EQ(Count(kList), 1) << counts;
  EXPECT_EQ(Total(), 2) << counts;

  ProcessResult destroyed = Counted(Destroy);
  ASSERT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
  EXPECT_EQ(Count(kDelete), kRecords) << counts;
  EXPECT_EQ(Total(), kRecords + 2) << counts;
  EXPECT_EQ(fake.Records().size(), 3u) << "only the seeded records are left";
}

TEST_F(RequestEconomy, LoneRecordCostsItsLookupsAndOneWrite) {
  Configure(TXTRecords(1, "1"));
  ProcessResult applied = Counted(Apply);
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  EXPECT_EQ(Count(kRootLookup), 1) << counts;
  EXPECT_EQ(Count(kList), 1) << counts;
  EXPECT_EQ(Total(), 3) << counts;

  ProcessResult planned = Counted(Plan);
  EXPECT_EQ(planned.exitCode, 0) << Describe(planned);
  EXPECT_EQ(Count(kGetOne), 1) << counts;
  EXPECT_EQ(Total(), 1) << counts;
}

// Out-of-band changes and deletions show up in the plan as they did when
// every record was read by itself.
TEST_F(RequestEconomy, DriftShowsThroughTheSharedList) {
  Configure(TXTRecords(6, "1"));
  ASSERT_EQ(Apply(ws).exitCode, 0);
  ChangeBehindTheBack("f-1.zone.test", "changed elsewhere");
  fake.Control("POST", "/_control/delete-record/" + std::to_string(RecordID("f-2.zone.test")));

  ProcessResult planned = Counted(Plan);
  ASSERT_EQ(planned.exitCode, 2) << Describe(planned);
  EXPECT_NE(planned.out.find("ruvo_dns_record.f-1 will be updated in-place"), std::string::npos)
      << planned.out;
  EXPECT_NE(planned.out.find("\"changed elsewhere\" -> \"v1-1\""), std::string::npos)
      << planned.out;
  EXPECT_NE(planned.out.find("ruvo_dns_record.f-2 will be created"), std::string::npos)
      << planned.out;
  EXPECT_NE(planned.out.find("Plan: 1 to add, 1 to change, 0 to destroy."), std::string::npos)
      << planned.out;
  EXPECT_EQ(Count(kList), 1) << counts;

  ASSERT_EQ(Apply(ws).exitCode, 0);
  EXPECT_EQ(Plan(ws).exitCode, 0);
}

// Terraform checks that an update's result is what it planned: the state
// after the write is the record the write's answer carries, never a list
// fetched before it.
TEST_F(RequestEconomy, UpdateKeepsWhatItsAnswerCarries) {
  constexpr int kRecords = 5;
  Configure(TXTRecords(kRecords, "1"));
  ASSERT_EQ(Apply(ws).exitCode, 0);
  Configure(TXTRecords(kRecords, "2"));

  ProcessResult applied = Counted(Apply);
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  EXPECT_EQ(Count(kUpdate), kRecords) << counts;
  EXPECT_EQ(Count(kGetOne), 1) << "one refresh read, no read-back: " << counts;
  EXPECT_EQ(Count(kList), 1) << counts;
  for (int i = 0; i < kRecords; ++i) {
    EXPECT_EQ(ws.Resource("ruvo_dns_record.f-" + std::to_string(i))["content"],
              "v" + std::to_string(i) + "-2");
  }
  EXPECT_EQ(Plan(ws).exitCode, 0);
}

// An imported record is read by itself, as the service has it now.
TEST_F(RequestEconomy, ImportedRecordIsReadByItself) {
  Configure(TXTRecords(3, "1"));
  ASSERT_EQ(Apply(ws).exitCode, 0);
  Configure(TXTRecords(3, "1") +
            "import {\n  to = ruvo_dns_record.www\n  id = \"1/100\"\n}\n"
            "resource \"ruvo_dns_record\" \"www\" {\n  hostname = \"www.zone.test\"\n"
            "  record_type = \"A\"\n  content = \"192.0.2.10\"\n  ttl = 300\n"
            // After the other records' refresh, which lists the zone.
            "  depends_on = [ruvo_dns_record.f-0, ruvo_dns_record.f-1, ruvo_dns_record.f-2]\n}\n");

  ProcessResult planned = Counted(Plan);
  EXPECT_NE(planned.exitCode, 1) << Describe(planned);
  EXPECT_EQ(Count(kList), 1) << counts;
  int wwwReads = 0;
  for (const json& entry : fake.Log()) {
    if (entry["method"] == "GET" && entry["path"] == "/dns/1/record/100") ++wwwReads;
  }
  EXPECT_EQ(wwwReads, 1) << counts;
  EXPECT_NE(planned.out.find("1 to import"), std::string::npos) << planned.out;
}

constexpr const char* kZoneList = "^/dns/1/record$";

struct ListFailure {
  std::string name;
  json fault;
  std::string summary;
  std::string detail;
  // A refused key refuses every request after it: the first read must be
  // answered before the list goes out, or it fails too.
  bool oneReadAtATime = false;
  friend void PrintTo(const ListFailure& c, std::ostream* os) { *os << c.name; }
};

class ListFails : public RequestEconomy, public ::testing::WithParamInterface<ListFailure> {};

// Every record that the failed list was to answer reports the failure under
// the summary a failed read of the record itself gives; state stays.
TEST_P(ListFails, EveryRecordThatNeededItReportsTheFailure) {
  constexpr int kRecords = 4;
  Configure(TXTRecords(kRecords, "1"));
  ASSERT_EQ(Apply(ws).exitCode, 0);
  const json before = ws.State()["values"];
  fake.Fault(GetParam().fault);

  std::vector<std::string> refresh = {"apply", "-refresh-only", "-auto-approve", "-no-color",
                                      "-input=false"};
  if (GetParam().oneReadAtATime) refresh.push_back("-parallelism=1");
  ProcessResult refreshed = ws.Terraform(refresh);
  EXPECT_NE(refreshed.exitCode, 0) << Describe(refreshed);
  const std::string err = Unwrapped(refreshed.err);
  // The first read went alone and succeeded.
  EXPECT_EQ(Occurrences(err, "Error: " + GetParam().summary + " with "), size_t{kRecords - 1})
      << err;
  EXPECT_EQ(Occurrences(err, GetParam().detail), size_t{kRecords - 1}) << err;
  EXPECT_EQ(ws.State()["values"], before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFails,
    ::testing::Values(ListFailure{"Unauthorized", Unauthorized("GET", kZoneList),
                                  "Unable to read Ruvo DNS record (authentication failed)",
                                  "ruvo API error 401 (Unauthorized): Invalid API key.", true},
                      ListFailure{"ServerError", HTMLFault("GET", kZoneList, 500),
                                  "Unable to read Ruvo DNS record",
                                  "ruvo API returned status 500"}),
    [](const ::testing::TestParamInfo<ListFailure>& info) { return info.param.name; });

// A zone the account's list does not show is looked up by hostname, as
// before; the records land in their own zones either way.
TEST_F(RequestEconomy, HostnameTheDomainListMissesIsLookedUpByItself) {
  Configure(TXTRecords(4, "1") + TXTRecords(2, "1", "other.example", "o"));
  const json zoneOnly = {{"statusCode", 200}, {"domains", {{{"id", 1}, {"name", "zone.test"}}}}};
  fake.Fault(
      {{"method", "GET"}, {"pathRegex", "^/dns$"}, {"status", 200}, {"body", zoneOnly.dump()}});

  ProcessResult applied = Counted(Apply);
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  int zoneLookups = 0, otherLookups = 0;
  for (const json& entry : fake.Log()) {
    const std::string path = entry["path"];
    if (path.rfind("/dns/getroot/", 0) != 0) continue;
    ++(path.ends_with(".other.example") ? otherLookups : zoneLookups);
  }
  EXPECT_LE(zoneLookups, 1) << counts;
  EXPECT_EQ(otherLookups, 2) << counts;
  EXPECT_EQ(Count(kListDomains), 1) << counts;
  for (const char* address :
       {"ruvo_dns_record.f-0", "ruvo_dns_record.o-0", "ruvo_dns_record.o-1"}) {
    const json state = ws.Resource(address);
    EXPECT_EQ(state["domain_name"],
              std::string(address).ends_with("f-0") ? "zone.test" : "other.example")
        << address;
  }
}

}  // namespace
}  // namespace e2e
