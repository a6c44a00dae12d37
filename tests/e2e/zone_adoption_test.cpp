// Adopting a zone that already holds records, with real Terraform: import
// blocks with generated configuration, and import blocks over the records
// that ruvo_dns_records lists. The zone (fixtures/adopted_zone.json) holds
// the awkward cases: apex records, quotes and semicolons, a 3.8 kB TXT, CAA,
// SRV, a disabled and a grouped record, a mixed-case name, a TTL below the
// minimum, an AAAA in its long form, CNAMEs. Adoption writes nothing and
// leaves a clean plan; later edits keep what the service already holds.

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

const std::string kSource = SOURCE_DIR;
const std::string kZone = kSource + "/tests/e2e/fixtures/adopted_zone.json";
const std::string kGuide = kSource + "/examples/guides/adopting-a-zone";

std::string ImportBlock(const std::string& name, int64_t recordID) {
  return "import {\n  to = ruvo_dns_record." + name + "\n  id = \"1/" + std::to_string(recordID) +
         "\"\n}\n";
}

class ZoneAdoption : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  // Requests that could change a record: anything but a read.
  int Writes() const {
    int writes = 0;
    for (const json& entry : fake.Log()) writes += entry["method"] != "GET";
    return writes;
  }
  json ServiceRecord(int64_t id) const {
    for (const json& record : fake.Records()) {
      if (record["id"] == id) return record;
    }
    return nullptr;
  }
  void ExpectApplied(const Environment& env = {}) const {
    ProcessResult r = Apply(ws, env);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
  }
  void ExpectNoChanges(const Environment& env = {}) const {
    ProcessResult r = Plan(ws, env);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
  }

  // The guide's apply imports `count` records, writes nothing, and leaves a
  // clean plan.
  void ExpectAdopted(int count) const {
    ProcessResult applied = Apply(ws, guideEnv);
    ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
    EXPECT_NE(applied.out.find(std::to_string(count) + " imported, 0 added, 0 changed, 0 destroyed"),
              std::string::npos)
        << applied.out;
    EXPECT_EQ(Writes(), 0) << fake.Log().dump();
    ExpectNoChanges(guideEnv);
  }

  FakeRuvo fake{{"--seed", kZone}};
  Workspace ws;
  const Environment guideEnv = {{"RUVO_API_KEY", kApiKey}, {"TF_VAR_base_url", fake.url()}};
};

TEST_F(ZoneAdoption, GeneratedConfigurationImportsEveryRecordUnchanged) {
  // The guide's import blocks, and one more for every other record.
  ws.Write("imports.tf", ReadFile(kGuide + "/import-blocks/imports.tf"));
  std::string more;
  for (const json& record : fake.Records()) {
    const int64_t id = record["id"];
    if (id != 200 && id != 206 && id != 208) more += ImportBlock("r" + std::to_string(id), id);
  }
  ws.Write("more.tf", more);

  ProcessResult generated = ws.Terraform(
      {"plan", "-generate-config-out=generated.tf", "-no-color", "-input=false"}, guideEnv);
  ASSERT_EQ(generated.exitCode, 0) << Describe(generated);
  ExpectAdopted(18);

  EXPECT_EQ(ws.Resource("ruvo_dns_record.short")["ttl"], 60);
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["content"], "target.zone.test");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.r207")["content"], "2001:db8::10");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.r209")["enabled"], false);
  EXPECT_EQ(ws.Resource("ruvo_dns_record.r211")["hostname"], "mixed.case.zone.test");
}

TEST_F(ZoneAdoption, ImportsOverTheListedRecordsTakeTheirValuesFromTheList) {
  ws.Write("main.tf", ReadFile(kGuide + "/for-each/main.tf"));
  // Every record but the NS record and the one left out by name.
  ExpectAdopted(16);
  EXPECT_TRUE(ws.Resource("ruvo_dns_record.zone[\"alias.zone.test CNAME 216\"]").is_null());
  EXPECT_EQ(ws.Resource("ruvo_dns_record.zone[\"v6.zone.test AAAA 207\"]")["content"],
            "2001:db8::10");
}

// A configuration written by hand, in other forms of what the service holds.
std::string HandWritten(const std::string& shortContent, const std::string& shortTTL) {
  return ImportBlock("www", 206) + ImportBlock("v6", 207) + ImportBlock("short", 208) +
         RecordBlock("www", "  hostname = \"www.zone.test\"\n  record_type = \"CNAME\"\n"
                            "  content = \"Target.Zone.Test.\"\n") +
         RecordBlock("v6", "  hostname = \"v6.zone.test\"\n  record_type = \"AAAA\"\n"
                           "  content = \"2001:0db8:0000:0000:0000:0000:0000:0010\"\n") +
         RecordBlock("short", "  hostname = \"short.zone.test\"\n  record_type = \"A\"\n"
                              "  content = \"" + shortContent + "\"\n  ttl = " + shortTTL + "\n");
}

TEST_F(ZoneAdoption, HeldValuesStayAndOtherFormsOfThemPlanNoChange) {
  ws.Write("main.tf", ProviderBlock(fake) + HandWritten("192.0.2.60", "60"));
  ExpectApplied();
  EXPECT_EQ(Writes(), 0) << fake.Log().dump();
  ExpectNoChanges();

  // An edit of the record with the short TTL keeps the TTL.
  ws.Write("main.tf", ProviderBlock(fake) + HandWritten("192.0.2.61", "60"));
  ExpectApplied();
  const json edited = ServiceRecord(208);
  EXPECT_NE(edited["content"].get<std::string>().find("192.0.2.61"), std::string::npos) << edited;
  EXPECT_EQ(edited["ttl"], 60);
  ExpectNoChanges();

  // A new TTL below the minimum is still refused, before anything is sent.
  const int writes = Writes();
  ws.Write("main.tf", ProviderBlock(fake) + HandWritten("192.0.2.61", "30"));
  ProcessResult refused = Plan(ws);
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_NE(Unwrapped(refused.err).find("invalid TTL 30s: Ruvo requires TTL >= 90s"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Writes(), writes);
}

TEST_F(ZoneAdoption, ACNAMEMadeAnotherTypeKeepsNoHost) {
  auto configure = [&](const std::string& type, const std::string& content) {
    ws.Write("main.tf", ProviderBlock(fake) + ImportBlock("www", 206) +
                            RecordBlock("www", "  hostname = \"www.zone.test\"\n  record_type = \"" +
                                                   type + "\"\n  content = \"" + content + "\"\n"));
  };
  configure("CNAME", "target.zone.test");
  ExpectApplied();
  ASSERT_EQ(ws.Resource("ruvo_dns_record.www")["host"], "target.zone.test.");

  for (const auto& [type, content] : {std::pair{"A", "192.0.2.5"}, {"TXT", "v=spf1 -all"}}) {
    SCOPED_TRACE(type);
    configure(type, content);
    ExpectApplied();
    const json record = ServiceRecord(206);
    EXPECT_EQ(record["recordType"], type);
    EXPECT_EQ(record["host"], "") << record;
    EXPECT_TRUE(ws.Resource("ruvo_dns_record.www")["host"].is_null());
    ExpectNoChanges();
  }
}

// A record the service holds may break a rule that a new one must keep: a
// CNAME whose target is an address is adopted and edited, and only content
// the plan changes meets the rule.
TEST_F(ZoneAdoption, HeldContentThatBreaksARuleIsAdoptedAndEdited) {
  const json made = fake.CreateRecord(
      1, {{"nodeName", "legacy"}, {"recordType", "CNAME"}, {"host", "192.0.2.7"}, {"ttl", 600}});
  const int64_t id = made["id"];
  auto configure = [&](const std::string& content, int ttl) {
    ws.Write("main.tf", ProviderBlock(fake) + ImportBlock("legacy", id) +
                            RecordBlock("legacy", "  hostname = \"legacy.zone.test\"\n"
                                                  "  record_type = \"CNAME\"\n  content = \"" +
                                                      content + "\"\n  ttl = " +
                                                      std::to_string(ttl) + "\n"));
  };
  configure("192.0.2.7", 600);
  ExpectApplied();
  EXPECT_EQ(Writes(), 1) << "only the record made above: " << fake.Log().dump();
  ExpectNoChanges();

  configure("192.0.2.7", 900);
  ExpectApplied();
  EXPECT_EQ(ServiceRecord(id)["ttl"], 900);
  ExpectNoChanges();

  configure("192.0.2.8", 900);
  ProcessResult refused = Plan(ws);
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_NE(Unwrapped(refused.err).find("requires a hostname target, got IP \"192.0.2.8\""),
            std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace e2e
