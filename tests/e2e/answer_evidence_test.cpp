// A success answer changes nothing unless it carries the record asked for,
// with real Terraform: a refresh answered without the record fails and
// keeps state (no replacement, no deletion), and a create answered without
// its record finds the record it made in the zone's list, or fails; state
// never holds an ID that Ruvo did not give for the record.
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kRecordsPath = "^/dns/1/record$";
constexpr const char* kZoneRecordPath = "^/dns/1/record/\\d+$";

struct Shape {
  std::string name;
  int status;
  std::string body;
  std::string shown;  // how the error names it
};

// Success answers that hold no record, as broken services and gateways send
// them.
const std::vector<Shape> kNoRecord = {
    {"empty object", 200, "{}", "an empty object"},
    {"status only", 200, R"({"statusCode":200})", R"(an object of "statusCode")"},
    {"JSON null", 200, "null", "JSON null"},
    {"empty body", 200, "", "an empty body"},
};

json Answering(const std::string& method, const std::string& path, const Shape& shape,
               const std::string& mode = "after") {
  return {{"mode", mode},
          {"method", method},
          {"pathRegex", path},
          {"status", shape.status},
          {"body", shape.body}};
}

class AnswersWithoutTheRecord : public WorkspaceTest {
 protected:
  static void ExpectFailedWith(const ProcessResult& r, const std::vector<std::string>& texts) {
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    const std::string err = Unwrapped(r.err);
    for (const std::string& text : texts) {
      EXPECT_NE(err.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << err;
    }
  }
  ProcessResult RefreshOnly() const {
    return ws.Terraform({"apply", "-refresh-only", "-auto-approve", "-no-color", "-input=false"});
  }
  int64_t IDOf(const std::string& hostname) const {
    const json records = fake.RecordsOf(hostname);
    return records.size() == 1 ? records[0]["id"].get<int64_t>() : 0;
  }
  // The service's records other than the three it starts with.
  std::set<std::string> Made() const { return ServiceRecordIDs(fake, "f-"); }
};

// A dynamic record whose address a dynamic-DNS client moved: a refresh
// answered without the record neither replaces it nor writes nulls into
// state, and the moved address stays.
TEST_F(AnswersWithoutTheRecord, ARefreshWithoutTheRecordKeepsADynamicRecordAndItsAddress) {
  Configure(RecordBlock("home", "hostname = \"home.zone.test\"\n  record_type = \"A\"\n"));
  ExpectApplied();
  const int64_t id = IDOf("home.zone.test");
  ASSERT_GT(id, 0);
  fake.UpdateRecord(1, id,
                    {{"nodeName", "home"}, {"recordType", "A"}, {"ipv4Address", "203.0.113.77"}});
  const json before = ws.State()["values"];
  const std::string path = "/dns/1/record/" + std::to_string(id);

  for (const Shape& shape : kNoRecord) {
    SCOPED_TRACE(shape.name);
    const std::string failure = "Ruvo answered GET " + path + " without the record: " + shape.shown;
    fake.Fault(Answering("GET", kZoneRecordPath, shape));
    ExpectFailedWith(Plan(ws), {"Unable to read Ruvo DNS record", failure});
    fake.Fault(Answering("GET", kZoneRecordPath, shape));
    ExpectFailedWith(RefreshOnly(), {failure});
    EXPECT_EQ(ws.State()["values"], before) << "no record of nulls in state";
    fake.Fault(Answering("GET", kZoneRecordPath, shape));
    ExpectFailedWith(Apply(ws), {failure});
    EXPECT_EQ(fake.Requests("DELETE", path), 0);
  }

  ExpectNoChanges();
  const json held = fake.RecordsOf("home.zone.test");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]["id"], id);
  EXPECT_NE(held[0]["content"].get<std::string>().find("203.0.113.77"), std::string::npos) << held;
  EXPECT_EQ(ws.State()["values"], before);
}

// The same through the zone's list, which answers the reads after the
// first: entries that hold only their IDs are no records.
TEST_F(AnswersWithoutTheRecord, AListOfEntriesWithoutTheirRecordsKeepsState) {
  Configure(RecordBlock("home", "hostname = \"home.zone.test\"\n  record_type = \"A\"\n") +
            TXTRecords(3, "1"));
  ExpectApplied();
  const json before = ws.State()["values"];
  json entries = json::array();
  for (const json& record : fake.Records()) {
    entries.push_back({{"id", record["id"]}, {"domainId", record["domainId"]}});
  }
  const Shape idsOnly{"IDs only", 200, json{{"statusCode", 200}, {"dnsRecords", entries}}.dump(),
                      ""};
  fake.Fault(Answering("GET", kRecordsPath, idsOnly));
  ProcessResult refreshed = RefreshOnly();
  ExpectFailedWith(refreshed,
                   {"Ruvo answered GET /dns/1/record without the record at entry 0: record 1/",
                    "without a record type, node name or hostname"});
  EXPECT_EQ(ws.State()["values"], before);

  ExpectNoChanges();
  EXPECT_EQ(StateRecordIDs(ws).size(), 4u);
  EXPECT_EQ(fake.Records().size(), 3u + 4u);
}

// A create that Ruvo carried out but answered without its record, with
// another record's body or with ID 0: the apply finds the record it made in
// the zone's list, and nothing else ever enters state, so a destroy deletes
// only what Terraform made.
TEST_F(AnswersWithoutTheRecord, ACreateAnsweredWithoutItsRecordKeepsTheOneItMade) {
  std::vector<Shape> shapes = kNoRecord;
  shapes.push_back({"204", 204, "", "an empty body"});
  shapes.push_back({"ID 0", 201,
                    R"({"statusCode":201,"id":0,"domainId":1,"nodeName":"f-1","recordType":"TXT"})",
                    "a record without an ID"});
  json other = fake.RecordsOf("www.zone.test")[0];
  other["statusCode"] = 201;
  shapes.push_back({"another record", 201, other.dump(), "record 1/100"});
  // The zone may hold the answer's record at the same name and type (round
  // robin); held before the create, it cannot be the one made.
  const json partner =
      fake.CreateRecord(1, {{"nodeName", "u-0"}, {"recordType", "TXT"}, {"content", "unmanaged"}});
  const std::string partnerID = "1/" + std::to_string(partner["id"].get<int64_t>());
  Configure(TXTRecords(1, "1", "zone.test", "u"));
  fake.Fault(Answering("POST", kRecordsPath, {"partner", 201, partner.dump(), ""}));
  ExpectApplied();
  const std::set<std::string> made = StateRecordIDs(ws);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made.count(partnerID), 0u);
  EXPECT_EQ(ServiceRecordIDs(fake, "u-").size(), 2u);
  ExpectNoChanges();
  ASSERT_EQ(Destroy(ws).exitCode, 0);
  EXPECT_EQ(ServiceRecordIDs(fake, "u-"), std::set<std::string>{partnerID});

  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Configure(TXTRecords(3, "1"));
    json fault = Answering("POST", kRecordsPath, shape);
    fault["skip"] = 1;  // the second create
    fake.Fault(fault);
    ExpectApplied();
    EXPECT_EQ(StateRecordIDs(ws), Made());
    EXPECT_EQ(Made().size(), 3u);
    EXPECT_EQ(StateRecordIDs(ws).count("1/100"), 0u);
    ExpectNoChanges();
    ASSERT_EQ(Destroy(ws).exitCode, 0);
    EXPECT_TRUE(Made().empty());
    EXPECT_EQ(fake.RecordsOf("www.zone.test").size(), 1u) << "the other record stays";
  }
}

// Such a create that made nothing fails; the next apply makes the record
// once.
TEST_F(AnswersWithoutTheRecord, ACreateAnsweredWithoutARecordThatDidNotLandFails) {
  Configure(TXTRecords(1, "1"));
  fake.Fault(Answering("POST", kRecordsPath, kNoRecord[0], "before"));
  ExpectFailedWith(Apply(ws),
                   {"Unable to create Ruvo DNS record",
                    "Ruvo answered POST /dns/1/record without the record: an empty object",
                    "was not found among the records of root domain \"zone.test\""});
  EXPECT_TRUE(StateRecordIDs(ws).empty());
  EXPECT_TRUE(Made().empty());

  ExpectApplied();
  EXPECT_EQ(Made().size(), 1u);
  EXPECT_EQ(StateRecordIDs(ws), Made());
  ExpectNoChanges();
}

}  // namespace
}  // namespace e2e
