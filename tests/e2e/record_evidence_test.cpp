// What the service shows decides what state holds, with real Terraform: a
// record leaves state only when the service shows it gone, a create whose
// answer was lost finds the record it made, a record the service already
// holds is adopted rather than made twice, and an update costs one request.
#include <set>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

class RecordEvidence : public WorkspaceTest {
 protected:
  std::set<std::string> StateIDs() const { return StateRecordIDs(ws); }
  std::set<std::string> ServiceIDs() const { return ServiceRecordIDs(fake, "f-"); }
  void ExpectStateMatchesService() const { EXPECT_EQ(StateIDs(), ServiceIDs()); }

  void ConfigureAt(const std::string& baseURL, const std::string& resources) const {
    std::string provider = ProviderBlock(fake);
    provider.replace(provider.find(fake.url()), fake.url().size(), baseURL);
    ws.Write("main.tf", provider + resources);
  }
  static void ExpectErrorNaming(const ProcessResult& r, const std::vector<std::string>& texts) {
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    const std::string err = Unwrapped(r.err);
    for (const std::string& text : texts) {
      EXPECT_NE(err.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << err;
    }
  }
  // Edits every record, applies, and expects a clean plan and the service
  // holding what state holds.
  void ExpectEditsConverge(int records) const {
    Configure(TXTRecords(records, "edited"));
    ExpectApplied();
    ExpectNoChanges();
    ExpectStateMatchesService();
  }
};

// A base_url that misses the API's version meets the service's own
// not-found on every path; no record may read as deleted because of it.
TEST_F(RecordEvidence, AWrongEndpointNeverReadsAsDeleted) {
  Configure(TXTRecords(3, "1"));
  ExpectApplied();
  const std::set<std::string> applied = StateIDs();

  for (const std::string suffix : {"/v1", "/V2"}) {
    SCOPED_TRACE(suffix);
    const std::string wrongURL = fake.url() + suffix;
    ConfigureAt(wrongURL, TXTRecords(3, "1"));
    ExpectErrorNaming(Plan(ws), {"Unable to read Ruvo DNS record",
                                 "Check the provider's base_url (\"" + wrongURL + "\")",
                                 "GET /dns: ruvo API error 404 (Not Found): Route not found."});
    ProcessResult refreshed =
        ws.Terraform({"apply", "-refresh-only", "-auto-approve", "-no-color", "-input=false"});
    EXPECT_EQ(refreshed.exitCode, 1) << Describe(refreshed);
    EXPECT_EQ(StateIDs(), applied) << "the state keeps every record";
  }

  Configure(TXTRecords(3, "1"));
  ExpectNoChanges();
  ExpectEditsConverge(3);
  EXPECT_EQ(ServiceIDs().size(), 3u) << "nothing created twice";
}

// The evidence that a record is gone: its domain's list lacks it, or the
// account's list lacks the domain.
TEST_F(RecordEvidence, ARecordOrDomainGoneAtTheServiceLeavesState) {
  Configure(TXTRecords(2, "1") + TXTRecords(1, "1", "other.example", "f-o"));
  ExpectApplied();
  // f-0 goes, and other.example with its records; f-1 stays.
  const json kept = fake.RecordsOf("f-1.zone.test")[0];
  const json seed = {{"domains", {{{"id", 1}, {"name", "zone.test"}}}},
                     {"records",
                      {{{"id", kept["id"]},
                        {"domainId", 1},
                        {"nodeName", "f-1"},
                        {"recordType", "TXT"},
                        {"content", "v1-1"},
                        {"ttl", kept["ttl"]}}}}};
  fake.Control("POST", "/_control/seed", seed);

  ProcessResult refreshed =
      ws.Terraform({"apply", "-refresh-only", "-auto-approve", "-no-color", "-input=false"});
  ASSERT_EQ(refreshed.exitCode, 0) << Describe(refreshed);
  EXPECT_EQ(StateIDs(), std::set<std::string>{"1/" + std::to_string(kept["id"].get<int64_t>())});
}

// The service made the record, but its answer never arrived intact: the
// apply finds the record in the domain's list again and keeps it.
TEST_F(RecordEvidence, ACreateWhoseAnswerWasLostKeepsTheRecordItMade) {
  const json garbled = {{"mode", "after"},
                        {"method", "POST"},
                        {"pathRegex", kRecordPath},
                        {"status", 200},
                        {"body", R"({"statusCode":200,"id":)"}};
  const json gateway = {{"mode", "after"}, {"method", "POST"},  {"pathRegex", kRecordPath},
                        {"status", 502},   {"body", kHTMLPage}, {"contentType", "text/html"}};
  // The one case that waits out the client's 30-second limit.
  const json slow = {
      {"mode", "after"}, {"method", "POST"}, {"pathRegex", kRecordPath}, {"delayMs", 31000}};
  for (const json& fault : {garbled, gateway, slow}) {
    SCOPED_TRACE(fault.dump());
    Configure(TXTRecords(3, "1"));
    fake.Fault(fault);
    ExpectApplied();
    EXPECT_EQ(StateIDs().size(), 3u);
    ExpectStateMatchesService();
    ExpectNoChanges();
    ExpectEditsConverge(3);
    ASSERT_EQ(Destroy(ws).exitCode, 0);
    EXPECT_TRUE(ServiceIDs().empty());
  }
}

// A create that did not land, and whose outcome the service left open,
// fails and creates nothing; the next apply makes the record once.
TEST_F(RecordEvidence, ACreateThatDidNotLandFailsAndTheNextApplyMakesItOnce) {
  Configure(TXTRecords(1, "1"));
  fake.Fault(HTMLFault("POST", kRecordPath, 502));
  ExpectErrorNaming(Apply(ws), {"Unable to create Ruvo DNS record",
                                "was not found among the records of root domain \"zone.test\""});
  EXPECT_TRUE(ServiceIDs().empty());
  ExpectApplied();
  EXPECT_EQ(ServiceIDs().size(), 1u);
  ExpectStateMatchesService();
  ExpectNoChanges();
}

// A record that someone made outside Terraform is not made again when the
// configuration declares it: the error names it and how to adopt it, and
// adopting it costs no write. Several values at one name stay allowed.
TEST_F(RecordEvidence, AnIdenticalRecordIsAdoptedNotCreatedTwice) {
  const json made = fake.CreateRecord(
      1, {{"nodeName", "f-0"}, {"recordType", "TXT"}, {"content", "v0-1"}, {"ttl", 3600}});
  const std::string id = "1/" + std::to_string(made["id"].get<int64_t>());
  const std::string roundRobin = RecordBlock("rr-a",
                                             "hostname = \"rr.zone.test\"\n  record_type = \"A\"\n"
                                             "  content = \"192.0.2.1\"\n") +
                                 RecordBlock("rr-b",
                                             "hostname = \"rr.zone.test\"\n  record_type = \"A\"\n"
                                             "  content = \"192.0.2.2\"\n");
  Configure(TXTRecords(2, "1") + roundRobin);

  ExpectErrorNaming(Apply(ws),
                    {"Error: Ruvo DNS record already exists", "ID \"" + id + "\"",
                     "id = \"" + id + "\"", "terraform import <address of this resource> " + id});
  EXPECT_EQ(fake.RecordsOf("f-0.zone.test").size(), 1u);
  EXPECT_EQ(fake.RecordsOf("rr.zone.test").size(), 2u) << "round robin";

  Configure(TXTRecords(2, "1") + roundRobin + "import {\n  to = ruvo_dns_record.f-0\n  id = \"" +
            id + "\"\n}\n");
  fake.Control("POST", "/_control/reset-log");
  ExpectApplied();
  EXPECT_EQ(fake.Requests("POST", "/dns/1/record/" + id.substr(2)), 0) << "adopted without a write";
  ExpectNoChanges();
  ExpectEditsConverge(2);
  EXPECT_EQ(fake.RecordsOf("f-0.zone.test").size(), 1u);
}

// An update's answer is the record: no read-back. When the answer lacks
// the record and the read-back fails, the update still counts, with a
// warning, and state holds what was written.
TEST_F(RecordEvidence, AnUpdateCostsOneRequestAndAFailedReadBackIsAWarning) {
  Configure(TXTRecords(3, "1"));
  ExpectApplied();
  Configure(TXTRecords(3, "2"));
  fake.Control("POST", "/_control/reset-log");
  ExpectApplied();
  const json counts = fake.Control("GET", "/_control/log/counts");
  EXPECT_EQ(counts["byRoute"].value("POST /dns/{id}/record/{id}", 0), 3) << counts;
  EXPECT_EQ(counts["byRoute"].value("GET /dns/{id}/record/{id}", 0), 1)
      << "the refresh's one lone read, no read-back: " << counts;
  ExpectNoChanges();

  std::string edited = TXTRecords(3, "2");
  edited.replace(edited.find("v0-2"), 4, "v0-3");
  Configure(edited);
  fake.Fault({{"mode", "after"},
              {"method", "POST"},
              {"pathRegex", kOneRecordPath},
              {"status", 200},
              {"body", R"({"statusCode":200,"message":"Record updated."})"}});
  fake.Fault({{"method", "GET"},
              {"pathRegex", kOneRecordPath},
              {"status", 500},
              {"count", 1},
              {"body", kHTMLPage},
              {"contentType", "text/html"}});
  // Without a refresh, so that the failing read is the read-back.
  ProcessResult applied =
      ws.Terraform({"apply", "-auto-approve", "-refresh=false", "-no-color", "-input=false"});
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  const std::string err = Unwrapped(applied.err + applied.out);
  EXPECT_NE(err.find("Warning: Ruvo DNS record updated but not read back"), std::string::npos)
      << err;
  EXPECT_NE(err.find("hostname \"f-0.zone.test\""), std::string::npos) << err;
  EXPECT_EQ(ws.Resource("ruvo_dns_record.f-0")["content"], "v0-3");
  EXPECT_NE(fake.RecordsOf("f-0.zone.test")[0]["content"].get<std::string>().find("v0-3"),
            std::string::npos);
  ExpectNoChanges();
  ExpectStateMatchesService();
}

}  // namespace
}  // namespace e2e
