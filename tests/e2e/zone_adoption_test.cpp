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

  int Writes() const { return fake.Writes(); }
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
    EXPECT_NE(
        applied.out.find(std::to_string(count) + " imported, 0 added, 0 changed, 0 destroyed"),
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
  // The guide's import blocks (by name), and one more for every other
  // record (by ID).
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

  // The guide's blocks name their records; the state holds their IDs.
  EXPECT_EQ(ws.Resource("ruvo_dns_record.apex_a")["id"], "1/200");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["id"], "1/206");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.short")["id"], "1/208");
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
         RecordBlock("www",
                     "  hostname = \"www.zone.test\"\n  record_type = \"CNAME\"\n"
                     "  content = \"Target.Zone.Test.\"\n") +
         RecordBlock("v6",
                     "  hostname = \"v6.zone.test\"\n  record_type = \"AAAA\"\n"
                     "  content = \"2001:0db8:0000:0000:0000:0000:0000:0010\"\n") +
         RecordBlock("short",
                     "  hostname = \"short.zone.test\"\n  record_type = \"A\"\n"
                     "  content = \"" +
                         shortContent + "\"\n  ttl = " + shortTTL + "\n");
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
    ws.Write("main.tf",
             ProviderBlock(fake) + ImportBlock("www", 206) +
                 RecordBlock("www", "  hostname = \"www.zone.test\"\n  record_type = \"" + type +
                                        "\"\n  content = \"" + content + "\"\n"));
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
                            RecordBlock("legacy",
                                        "  hostname = \"legacy.zone.test\"\n"
                                        "  record_type = \"CNAME\"\n  content = \"" +
                                            content + "\"\n  ttl = " + std::to_string(ttl) + "\n"));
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

std::string ImportByName(const std::string& name, const std::string& id) {
  return "import {\n  to = ruvo_dns_record." + name + "\n  id = \"" + id + "\"\n}\n";
}

// A record of a type with a DNS form, imported by name, with `ttl` unless
// it is empty.
struct Held {
  std::string name, hostname, type, content;
  std::string Block(const std::string& ttl) const {
    return ImportByName(name, hostname + "/" + type) +
           RecordBlock(name, "  hostname = \"" + hostname + "\"\n  record_type = \"" + type +
                                 "\"\n  content = \"" + content + "\"\n" +
                                 (ttl.empty() ? "" : "  ttl = " + ttl + "\n"));
  }
};

std::string Blocks(const std::vector<Held>& records, const std::string& ttl) {
  std::string out;
  for (const Held& r : records) out += r.Block(ttl);
  return out;
}

// The zone's MX, SRV, CAA and NS records, written in other forms of what
// Ruvo holds: adopted without a write, edited, and planned clean after.
TEST_F(ZoneAdoption, ContentInADNSFormIsAdoptedInAnyForm) {
  const std::vector<Held> records = {
      {"mx", "zone.test", "MX", "010 Mail.Zone.Test"},  // held: 10 mail.zone.test.
      {"srv", "_sip._tcp.zone.test", "SRV", "10 60  5060 SIP.zone.test"},
      {"caa", "zone.test", "CAA", "0 ISSUE ca.example"},  // held: 0 issue "ca.example"
      {"ns", "ns.zone.test", "NS", "NS1.Other.Example"},  // held: ns1.other.example.
  };
  ws.Write("main.tf", ProviderBlock(fake) + Blocks(records, ""));
  ProcessResult adopted = Apply(ws);
  ASSERT_EQ(adopted.exitCode, 0) << Describe(adopted);
  EXPECT_NE(adopted.out.find("4 imported, 0 added, 0 changed"), std::string::npos) << adopted.out;
  EXPECT_EQ(Writes(), 0) << fake.Log().dump();
  ExpectNoChanges();

  ws.Write("main.tf", ProviderBlock(fake) + Blocks(records, "7200"));
  ExpectApplied();
  for (int64_t id : {203, 212, 204, 217}) EXPECT_EQ(ServiceRecord(id)["ttl"], 7200) << id;
  EXPECT_NE(ServiceRecord(203)["content"].get<std::string>().find("10 mail.zone.test."),
            std::string::npos);
  ExpectNoChanges();
}

// Records whose content breaks its type's rule (made by another client):
// adopted as they are and edited; only content a plan changes meets the
// rule.
TEST_F(ZoneAdoption, HeldContentOfEachDNSFormIsAdoptedAndEdited) {
  const std::vector<Held> records = {
      {"mx", "oldmx.zone.test", "MX", "mail.zone.test"},
      {"srv", "_old._tcp.zone.test", "SRV", "5060 sip.zone.test"},
      {"caa", "oldcaa.zone.test", "CAA", "0 issue"},
      {"ns", "oldns.zone.test", "NS", "ns1.zone.test ns2.zone.test"},
      {"ptr", "oldptr.zone.test", "PTR", "host..zone.test."},
  };
  for (const Held& r : records) {
    const std::string node =
        r.hostname.substr(0, r.hostname.size() - std::string(".zone.test").size());
    fake.CreateRecord(
        1, {{"nodeName", node}, {"recordType", r.type}, {"content", r.content}, {"ttl", 600}});
  }
  const int made = Writes();
  ws.Write("main.tf", ProviderBlock(fake) + Blocks(records, "600"));
  ProcessResult adopted = Apply(ws);
  ASSERT_EQ(adopted.exitCode, 0) << Describe(adopted);
  EXPECT_NE(adopted.out.find("5 imported, 0 added, 0 changed"), std::string::npos) << adopted.out;
  EXPECT_EQ(Writes(), made) << fake.Log().dump();
  ExpectNoChanges();

  ws.Write("main.tf", ProviderBlock(fake) + Blocks(records, "900"));
  ExpectApplied();
  for (const Held& r : records) {
    const json held = fake.RecordsOf(r.hostname);
    ASSERT_EQ(held.size(), 1u) << r.hostname;
    EXPECT_EQ(held[0]["ttl"], 900) << r.hostname;
  }
  ExpectNoChanges();

  const int edited = Writes();
  std::vector<Held> changed = records;
  changed[0].content = "mail2.zone.test";
  changed[1].content = "5061 sip.zone.test";
  changed[2].content = "0 issuewild";
  changed[3].content = "ns3.zone.test ns4.zone.test";
  changed[4].content = "other..zone.test";
  ws.Write("main.tf", ProviderBlock(fake) + Blocks(changed, "900"));
  ProcessResult refused = Plan(ws);
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  const std::string err = Unwrapped(refused.err);
  for (const char* text :
       {"got \"mail2.zone.test\": it has 1 field, not 2.",
        "got \"5061 sip.zone.test\": it has 2 fields, not 4.",
        "got \"0 issuewild\": the value after the tag is missing.",
        "got \"ns3.zone.test ns4.zone.test\": it has 2 fields, not 1.",
        "got \"other..zone.test\": the host name \"other..zone.test\" has an empty label."}) {
    EXPECT_NE(err.find(text), std::string::npos) << "missing: " << text << "\n" << err;
  }
  EXPECT_EQ(Writes(), edited);
}

}  // namespace
}  // namespace e2e
