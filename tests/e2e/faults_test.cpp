// Failures of the service while real Terraform applies, refreshes and
// destroys: each must end in a diagnostic that names the failure, a state
// that agrees with the service, and a clean apply once the failure is gone.
#include <fstream>
#include <set>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

// The body goes out exactly as given behind a good status, so a case can send JSON that is cut off
// or of the wrong shape. `path` is a regular expression, not a literal path.
json BodyFault(const std::string& method, const std::string& path, const std::string& body) {
  return {{"method", method}, {"pathRegex", path}, {"status", 200}, {"body", body}};
}

json After(json fault) {
  fault["mode"] = "after";
  return fault;
}

// GoogleTest builds a new fixture for each test, so every test has its own service and workspace,
// and a fault left over from one cannot reach the next.
class Faults : public WorkspaceTest {
 protected:
  ProcessResult RefreshOnly() const {
    return ws.Terraform({"apply", "-refresh-only", "-auto-approve", "-no-color", "-input=false"});
  }

  // Counts every managed resource, while ServiceIDs sees just the hosts that start with "f-".
  // Resources in these tests therefore need such a host; the prefix "f-o" still qualifies, as in
  // "f-o-0.other.example".
  std::set<std::string> StateIDs() const { return StateRecordIDs(ws); }
  // The service's records this test made: their host names start with "f-".
  std::set<std::string> ServiceIDs() const { return ServiceRecordIDs(fake, "f-"); }
  void ExpectStateMatchesService() const { EXPECT_EQ(StateIDs(), ServiceIDs()); }

  // Looks for each text on its own, in no set order, so one run reports every missing one.
  // Unwrapping folds whitespace, so a text needs single spaces and no line breaks to match.
  void ExpectFailureNaming(const ProcessResult& r, const std::vector<std::string>& texts) const {
    EXPECT_NE(r.exitCode, 0) << Describe(r);
    const std::string err = Unwrapped(r.err);
    for (const std::string& text : texts) {
      EXPECT_NE(err.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << err;
    }
  }

  // With the fault gone, one apply brings everything in line and the next
  // plan has nothing to do.
  void ExpectConvergesOnceFaultClears() const {
    // A rule can outlast the failure it caused, as Unauthorized's does, and would then spoil this
    // apply too.
    fake.Control("POST", "/_control/reset-faults");
    ProcessResult applied = Apply(ws);
    // ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
    ProcessResult planned = Plan(ws);
    EXPECT_EQ(planned.exitCode, 0) << Describe(planned);
    ExpectStateMatchesService();
  }
};

// A fault on one step of a three-record apply that no retry overcomes (a
// 500, or a create's answer lost); the untouched records land. What a retry
// overcomes is throttling_test.cpp's.
enum class Step { Create, Update, Refresh, Delete };

// The step picks the command to run and the end state to expect. The rule must match a request
// that this command sends, or the command succeeds and the exit code check fails.
struct StepFault {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  Step step;
  json fault;  // used once
  std::vector<std::string> diagnostic;
  // The service did its work before the answer went wrong, so the state
  // lags behind it until the next refresh.
  bool serviceAhead = false;
  friend void PrintTo(const StepFault& c, std::ostream* os) { *os << c.name; }
};

class FaultOnOneStep : public Faults, public ::testing::WithParamInterface<StepFault> {};

TEST_P(FaultOnOneStep, EndsInAClearDiagnosticAndConverges) {
  const StepFault& c = GetParam();
  Configure(TXTRecords(3, "1"));
  if (c.step != Step::Create) {
    ProcessResult r = Apply(ws);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
  }
  const std::set<std::string> before = StateIDs();
  // Set only now, so that the apply that prepares the records cannot use it up.
  fake.Fault(c.fault);

  ProcessResult r;
  switch (c.step) {
    case Step::Create:
      r = Apply(ws);
      break;
    case Step::Update:
      // Only the content changes, "v0-1" to "v0-2" and so on, so the three records are updated and
      // keep their IDs.
      Configure(TXTRecords(3, "2"));
      r = Apply(ws);
      break;
    case Step::Refresh:
      r = RefreshOnly();
      break;
    case Step::Delete:
      r = Destroy(ws);
      break;
  }
  ExpectFailureNaming(r, c.diagnostic);
  // One failure among many names its record.
  if (c.step != Step::Create) ExpectFailureNaming(r, {"record ID 1/", ", hostname \"f-"});

  if (c.step == Step::Create) {
    // One of three creates fails and two land. No create case uses After, so the service made
    // nothing for the failed one and both sides hold two.
    EXPECT_EQ(StateIDs().size(), 2u);
    ExpectStateMatchesService();
  } else if (c.step == Step::Delete) {
    // The record whose delete failed stays in the state. If the service had removed it before
    // answering, the state has one ID and the service none, so the two are not compared.
    EXPECT_EQ(StateIDs().size(), 1u);
    if (!c.serviceAhead) ExpectStateMatchesService();
  } else {
    // A failed update or refresh must not drop a record. The IDs agree even where the service
    // stored the update before its bad answer.
    EXPECT_EQ(StateIDs(), before);
    ExpectStateMatchesService();
  }

  // Kept apart because ExpectConvergesOnceFaultClears would create the records again. This second
  // destroy must succeed even when the service has already removed the record.
  if (c.step == Step::Delete) {
    fake.Control("POST", "/_control/reset-faults");
    ProcessResult destroyed = Destroy(ws);
    ASSERT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
    EXPECT_TRUE(StateIDs().empty());
    EXPECT_TRUE(ServiceIDs().empty());
    return;
  }
  ExpectConvergesOnceFaultClears();
  // Equal IDs say nothing about content, so check what was stored. The hyphen matters: "v2-1"
  // holds a 2 but not "-2", so an old value cannot pass for an updated one.
  for (const auto& record : fake.Records()) {
    const std::string host = record["hostname"];
    if (host.rfind("f-", 0) == 0) {
      EXPECT_NE(record["content"].get<std::string>().find(c.step == Step::Update ? "-2" : "-1"),
                std::string::npos)
          << record;
    }
  }
}

const std::string kCreate = "Unable to create Ruvo DNS record";
const std::string kRead = "Unable to read Ruvo DNS record";
const std::string kDecode = "failed to decode ruvo API response: ";

// A plain rule replaces the answer before the service does the work; one wrapped in After lets the
// work happen first. Rows with After set the last field to true, without which the Delete check
// would compare a state of one ID with an empty service.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultOnOneStep,
    ::testing::Values(
        StepFault{"CreateAnswered502WithHTML",
                  Step::Create,
                  HTMLFault("POST", kRecordPath, 502),
                  {kCreate, std::string("ruvo API returned status 502: ") + kHTMLPage}},
        StepFault{"CreateAnsweredTruncatedJSON",
                  Step::Create,
                  BodyFault("POST", kRecordPath, R"({"statusCode":200,"id":7,"domainId":1,"reco)"),
                  {kCreate, kDecode}},
        StepFault{"CreateAnsweredMalformedJSON",
                  Step::Create,
                  BodyFault("POST", kRecordPath, "{statusCode: 200, id: 7}"),
                  {kCreate, kDecode}},
        StepFault{"CreateAnsweredWrongShape",
                  Step::Create,
                  BodyFault("POST", kRecordPath, R"({"statusCode":200,"id":"seven","domainId":1})"),
                  {kCreate, kDecode + "member \"id\": expected an integer, found string"}},
        StepFault{"CreateAnsweredArray",
                  Step::Create,
                  BodyFault("POST", kRecordPath, "[1, 2]"),
                  {kCreate, kDecode + "expected an object, found array"}},
        StepFault{"RootLookupAnswered500WithHTML",
                  Step::Create,
                  HTMLFault("GET", "^/dns/getroot/", 500),
                  {"Unable to resolve Ruvo domain from hostname", "ruvo API returned status 500"}},
        StepFault{"UpdateAnswered500WithHTML",
                  Step::Update,
                  HTMLFault("POST", kOneRecordPath, 500),
                  {"Unable to update Ruvo DNS record", "ruvo API returned status 500"}},
        StepFault{"UpdateStoredThenAnsweredGarbage",
                  Step::Update,
                  After(BodyFault("POST", kOneRecordPath, R"({"statusCode":200,"id":)")),
                  {"Unable to update Ruvo DNS record", kDecode},
                  true},
        StepFault{"RefreshAnswered500WithHTML",
                  Step::Refresh,
                  HTMLFault("GET", kOneRecordPath, 500),
                  {kRead, "ruvo API returned status 500"}},
        StepFault{"RefreshAnswered404WithoutEnvelope",
                  Step::Refresh,
                  HTMLFault("GET", kOneRecordPath, 404),
                  {kRead, "ruvo API returned status 404"}},
        StepFault{"RefreshAnsweredTruncatedJSON",
                  Step::Refresh,
                  BodyFault("GET", kOneRecordPath, R"({"statusCode":200,"id":1)"),
                  {kRead, kDecode}},
        StepFault{"RefreshAnsweredWrongShape",
                  Step::Refresh,
                  BodyFault("GET", kOneRecordPath, R"({"statusCode":200,"content":["a"]})"),
                  {kRead, kDecode + "member \"content\": expected a string, found array"}},
        StepFault{"DeleteAnswered500WithHTML",
                  Step::Delete,
                  HTMLFault("DELETE", kOneRecordPath, 500),
                  {"Unable to delete Ruvo DNS record", "ruvo API returned status 500"}},
        StepFault{"DeleteDoneThenAnswered500",
                  Step::Delete,
                  After(HTMLFault("DELETE", kOneRecordPath, 500)),
                  {"Unable to delete Ruvo DNS record", "ruvo API returned status 500"},
                  true}),
    [](const ::testing::TestParamInfo<StepFault>& info) { return info.param.name; });

// A service that sends bytes that are not UTF-8: a record's value reads
// with U+FFFD in their place, and an error page reaches the diagnostic the
// same way, instead of failing the refresh or the whole protocol call.
TEST_F(Faults, BytesThatAreNotUTF8ReadWithReplacementCharacters) {
  const std::string kFFFD = "\xef\xbf\xbd";
  // The data source makes the refresh read the zone's list as well as the single record, so both
  // answers carry the bad bytes.
  Configure(TXTRecords(1, "1") +
            "data \"ruvo_dns_records\" \"zone\" {\n  hostname = \"zone.test\"\n}\n");
  ASSERT_EQ(Apply(ws).exitCode, 0);
  json record = fake.RecordsOf("f-0.zone.test")[0];
  // Still valid UTF-8 here, because dump() throws on anything else; the latin1 flag asks for
  // single bytes on the wire. In Latin-1 the two letters are E9 and FF, neither a UTF-8 character
  // where it stands, so each reads as one U+FFFD.
  record["content"] = "caf\u00e9 \u00ff";
  auto latin1 = [](json fault) {
    fault["latin1"] = true;
    return fault;
  };
  json answer = record;
  answer["statusCode"] = 200;
  fake.Fault(latin1(BodyFault("GET", kOneRecordPath, answer.dump())));
  fake.Fault(
      latin1(BodyFault("GET", kRecordPath,
                       json{{"statusCode", 200}, {"dnsRecords", json::array({record})}}.dump())));

  ProcessResult refreshed = RefreshOnly();
  ASSERT_EQ(refreshed.exitCode, 0) << Describe(refreshed);
  EXPECT_EQ(ws.Resource("ruvo_dns_record.f-0")["content"], "caf" + kFFFD + " " + kFFFD);
  const json zone = ws.State()["values"]["root_module"]["resources"];
  // Starts false, so a data source missing from the state fails the check just as a wrong value
  // does.
  bool listed = false;
  for (const auto& resource : zone) {
    if (resource["address"] != "data.ruvo_dns_records.zone") continue;
    for (const auto& item : resource["values"]["records"]) {
      listed = listed || item["content"] == "caf" + kFFFD + " " + kFFFD;
    }
  }
  EXPECT_TRUE(listed) << zone;

  json page = HTMLFault("GET", kOneRecordPath, 500);  // not retried
  page["body"] = "<h1>Dienst \u00fcberlastet</h1>";
  fake.Fault(latin1(page));
  ExpectFailureNaming(RefreshOnly(), {kRead, "ruvo API returned status 500: <h1>Dienst " + kFFFD +
                                                 "berlastet</h1>"});
  ExpectConvergesOnceFaultClears();
}

TEST_F(Faults, RecordGoneAtServiceIsCreatedAgainOnNextApply) {
  Configure(TXTRecords(2, "1"));
  ASSERT_EQ(Apply(ws).exitCode, 0);
  const json gone = fake.RecordsOf("f-0.zone.test")[0];
  fake.Control("POST", "/_control/delete-record/" + std::to_string(gone["id"].get<int64_t>()));

  ProcessResult refreshed = RefreshOnly();
  ASSERT_EQ(refreshed.exitCode, 0) << Describe(refreshed);
  // The refresh drops the missing record without an error, and the apply after it brings the count
  // from one back to two.
  EXPECT_EQ(StateIDs().size(), 1u);
  ExpectStateMatchesService();
  ExpectConvergesOnceFaultClears();
  EXPECT_EQ(StateIDs().size(), 2u);
}

TEST_F(Faults, ARefusedKeyStopsEveryRequestAndKeepsWhatLanded) {
  // The service refuses the key on one zone's writes while the other
  // zone's records are being created in the same apply: after the first
  // refusal the process sends nothing more with that key.
  Configure(TXTRecords(4, "1") + TXTRecords(4, "1", "other.example", "f-o"));
  // Matches creates in domain 3 alone, so those in zone.test can still succeed. The rule stays in
  // force, so a create sent after the first refusal would be refused and counted too.
  fake.Fault(Unauthorized("POST", "^/dns/3/record$"));
  ProcessResult r = Apply(ws);
  ExpectFailureNaming(r, {"Unable to create Ruvo DNS record (authentication failed)",
                          "ruvo API error 401 (Unauthorized): Invalid API key."});
  // Only what was under way when the first refusal came back.
  EXPECT_LE(fake.Requests("POST", "/dns/3/record"), 4);
  EXPECT_LT(StateIDs().size(), 8u);
  ExpectStateMatchesService();
  ExpectConvergesOnceFaultClears();
  EXPECT_EQ(StateIDs().size(), 8u);
}

// No fault rule is set: the service itself refuses the key. One request must settle it for thirty
// records, yet each record still gets its own error.
TEST_F(Faults, AWrongKeyIsSentOnceHoweverManyRecordsNeedIt) {
  constexpr int kRecords = 30;
  ws.Write("main.tf", ProviderBlock(fake, "not-the-key") + TXTRecords(kRecords, "1"));
  // Up to ten creates run at once, so those that start together must share the first answer rather
  // than send the key themselves.
  ProcessResult r =
      ws.Terraform({"apply", "-auto-approve", "-no-color", "-input=false", "-parallelism=10"});
  ExpectFailureNaming(
      r, {"(authentication failed)", "ruvo API error 401 (Unauthorized): Invalid API key."});
  const std::string err = Unwrapped(r.err);
  size_t errors = 0;
  // Counts Terraform's error headings. The provider's own "error 401" does not add to it, having a
  // small e and no colon.
  for (size_t at = err.find("Error: "); at != std::string::npos; at = err.find("Error: ", at + 1))
    ++errors;
  EXPECT_EQ(errors, size_t{kRecords}) << err;
  EXPECT_EQ(fake.Log().size(), 1u) << fake.Log();
  EXPECT_TRUE(StateIDs().empty());
}

TEST_F(Faults, ServiceStoppedRefusesConnectionsAndStateSurvives) {
  Configure(TXTRecords(2, "1"));
  ASSERT_EQ(Apply(ws).exitCode, 0);
  const std::set<std::string> before = StateIDs();
  // Read while the service still runs, because Records() throws once nothing answers.
  const json records = fake.Records();
  const int port = fake.port();
  fake.Stop();

  ExpectFailureNaming(RefreshOnly(), {kRead, "Couldn't connect to server"});
  Configure(TXTRecords(3, "1"));
  ExpectFailureNaming(Apply(ws), {"Couldn't connect to server"});
  EXPECT_EQ(StateIDs(), before);

  // The service comes back on the same address with the records it had.
  json seed = {{"domains", {{{"id", 1}, {"name", "zone.test"}}}}, {"records", json::array()}};
  for (const auto& record : records) {
    const std::string host = record["hostname"];
    if (host.rfind("f-", 0) != 0) continue;
    // In "f-0.zone.test" the first dot is at 3, so this takes one character from position 2: "0".
    const std::string index = host.substr(2, host.find('.') - 2);
    // The IDs are kept because the state refers to the records by them. Content follows the rule
    // in TXTRecords, so "v0-1" already agrees with main.tf.
    seed["records"].push_back({{"id", record["id"]},
                               {"domainId", 1},
                               {"nodeName", record["nodeName"]},
                               {"recordType", "TXT"},
                               {"content", "v" + index + "-1"},
                               {"ttl", record["ttl"]}});
  }
  const std::string seedFile = ws.dir() + "/seed.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // new process reads it.
  std::ofstream(seedFile) << seed.dump();
  // These arguments follow the constructor's own "--port 0", so the later port has to win. main.tf
  // still holds the old address, hence the check on the next line.
  FakeRuvo restarted({"--port", std::to_string(port), "--seed", seedFile});
  ASSERT_EQ(restarted.url(), fake.url());

  ProcessResult applied = Apply(ws);
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  ProcessResult planned = Plan(ws);
  EXPECT_EQ(planned.exitCode, 0) << Describe(planned);
  // ServiceIDs() would ask the stopped service, so the set comes from the new one: two seeded
  // records and the one just created.
  std::set<std::string> service;
  for (const auto& record : restarted.Records()) {
    service.insert(std::to_string(record["domainId"].get<int64_t>()) + "/" +
                   std::to_string(record["id"].get<int64_t>()));
  }
  EXPECT_EQ(StateIDs(), service);
  EXPECT_EQ(service.size(), 3u);
}

}  // namespace
}  // namespace e2e
