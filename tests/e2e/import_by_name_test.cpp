// Importing records by name, "<hostname>/<TYPE>[/<content>]", with real
// Terraform: `terraform import`, import blocks and generated configuration.
// The zone (fixtures/adopted_zone.json) holds a CNAME at www, MX, CAA and
// TXT records at the apex, an SRV and an NS record. An import writes
// nothing, stores the canonical ID and leaves a clean plan.

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

const std::string kZone = std::string(SOURCE_DIR) + "/tests/e2e/fixtures/adopted_zone.json";
// Creates are posted to this same path, so ZoneLists has to filter on GET to count the lists
// alone.
constexpr const char* kZoneList = "/dns/1/record";

// The ID goes into the HCL string unescaped, so it must hold no quote or backslash. The address in
// `to` also needs a resource block, either from Record or from the configuration Terraform
// generates.
std::string Import(const std::string& name, const std::string& id) {
  return "import {\n  to = ruvo_dns_record." + name + "\n  id = \"" + id + "\"\n}\n";
}

std::string Record(const std::string& name, const std::string& hostname, const std::string& type,
                   const std::string& content) {
  return RecordBlock(name, "  hostname = \"" + hostname + "\"\n  record_type = \"" + type +
                               "\"\n  content = \"" + content + "\"\n");
}

// Each test gets a fake service and workspace of its own, so no test counts another's requests.
// The fake is declared first and therefore outlives the workspace.
class ImportByName : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  void Configure(const std::string& body) const { ws.Write("main.tf", ProviderBlock(fake) + body); }
  ProcessResult ExpectApplied() const {
    ProcessResult r = Apply(ws);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    return r;
  }
  // The check rests on the exit code alone, so it holds only while Plan makes a plan with pending
  // changes exit nonzero.
  void ExpectNoChanges() const {
    ProcessResult r = Plan(ws);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
  }
  ProcessResult ImportCommand(const std::string& address, const std::string& id) const {
    return ws.Terraform({"import", "-no-color", "-input=false", address, id});
  }
  int ZoneLists() const { return fake.Requests("GET", kZoneList); }

  FakeRuvo fake{{"--seed", kZone}};
  Workspace ws;
};

TEST_F(ImportByName, TerraformImportTakesTheRecordOfTheNameAndType) {
  Configure(Record("www", "www.zone.test", "CNAME", "target.zone.test"));
  ProcessResult imported = ImportCommand("ruvo_dns_record.www", "www.zone.test/CNAME");
  ASSERT_EQ(imported.exitCode, 0) << Describe(imported);
  // The canonical ID is the domain ID, a slash and the record ID: record 206 of domain 1.
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["id"], "1/206");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["content"], "target.zone.test");
  // Counted before ExpectNoChanges, whose plan sends requests of its own.
  EXPECT_EQ(ZoneLists(), 1);
  EXPECT_EQ(fake.Writes(), 0) << fake.Log().dump();
  ExpectNoChanges();
}

// Five name imports in one plan cost one list of the zone; the generated
// configuration applies without a write and plans clean.
TEST_F(ImportByName, ImportBlocksWithGeneratedConfigurationShareOneZoneList) {
  // No resource blocks are written for these five, which is what makes Terraform generate them.
  // The CAA and www IDs vary letter case and add a trailing dot, and must still find records 204
  // and 206.
  Configure(Import("mx", "zone.test/MX") + Import("caa", "Zone.Test./caa") +
            Import("srv", "_sip._tcp.zone.test/SRV") + Import("ns", "ns.zone.test/NS") +
            Import("www", "www.zone.test/CNAME/Target.Zone.Test."));
  ProcessResult generated =
      ws.Terraform({"plan", "-generate-config-out=generated.tf", "-no-color", "-input=false"});
  ASSERT_EQ(generated.exitCode, 0) << Describe(generated);
  // Checked before the apply: the plan was not saved, so the apply resolves the names again and
  // would raise the count.
  EXPECT_EQ(ZoneLists(), 1) << fake.Log().dump();

  ProcessResult applied = ExpectApplied();
  EXPECT_NE(applied.out.find("5 imported, 0 added, 0 changed, 0 destroyed"), std::string::npos)
      << applied.out;
  EXPECT_EQ(fake.Writes(), 0) << fake.Log().dump();
  ExpectNoChanges();
  const std::pair<const char*, const char*> ids[] = {
      {"mx", "1/203"}, {"caa", "1/204"}, {"srv", "1/212"}, {"ns", "1/217"}, {"www", "1/206"}};
  for (const auto& [name, id] : ids) {
    EXPECT_EQ(ws.Resource(std::string("ruvo_dns_record.") + name)["id"], id) << name;
  }
}

// Two A records at one name (round robin): the name alone is refused with
// both and the import IDs that pick each; the content picks one.
TEST_F(ImportByName, RoundRobinIsPickedByContent) {
  // The fake assigns the record IDs, so they are taken from its replies instead of being written
  // out like the fixture's.
  const int64_t first = fake.CreateRecord(
      1, {{"nodeName", "rr"}, {"recordType", "A"}, {"ipv4Address", "192.0.2.21"}})["id"];
  const int64_t second = fake.CreateRecord(
      1, {{"nodeName", "rr"}, {"recordType", "A"}, {"ipv4Address", "192.0.2.22"}})["id"];
  // Taken after the two creates, so the comparison at the end covers just what Terraform does.
  const int writes = fake.Writes();
  // The configuration asks for the second address. Importing the first record by mistake would
  // therefore show up as a change of content and a write.
  const std::string record = Record("rr", "rr.zone.test", "A", "192.0.2.22");

  Configure(Import("rr", "rr.zone.test/A") + record);
  ProcessResult refused = Plan(ws);
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  const std::string err = Unwrapped(refused.err);
  EXPECT_NE(err.find("Several Ruvo DNS records match the import ID"), std::string::npos) << err;
  EXPECT_NE(err.find("Ruvo holds 2 A records at \"rr.zone.test\""), std::string::npos) << err;
  for (const auto& [id, address] : {std::pair{first, "192.0.2.21"}, {second, "192.0.2.22"}}) {
    const std::string line = "A record 1/" + std::to_string(id) + ", content \"" + address +
                             "\": import ID \"rr.zone.test/A/" + address + "\"";
    EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
  }

  Configure(Import("rr", "rr.zone.test/A/192.0.2.22") + record);
  ExpectApplied();
  EXPECT_EQ(ws.Resource("ruvo_dns_record.rr")["id"], "1/" + std::to_string(second));
  EXPECT_EQ(fake.Writes(), writes) << fake.Log().dump();
  ExpectNoChanges();
}

TEST_F(ImportByName, EveryRefusalSaysWhatIsWrongAndImportsNothing) {
  struct Case {
    std::string id;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"www.zone.test/A",
       {"No Ruvo DNS record matches the import ID",
        "names the A record at \"www.zone.test\", but Ruvo holds no A record there. At that "
        "name it holds: - CNAME record 1/206, content \"target.zone.test\": import ID "
        "\"www.zone.test/CNAME\""}},
      {"www.zone.test/CNAME/other.zone.test", {"but Ruvo holds none with that content there."}},
      {"nothing.zone.test/A",
       {"Ruvo holds no record at that name in the zone \"zone.test\" (domain ID 1)."}},
      {"www.zone.test",
       {"Invalid import ID", "names no record type after the hostname",
        "\"<hostname>/<TYPE>/<content>\" to pick one of several records"}},
      {"www.zone.test/A/", {"Invalid import ID", "ends in an empty content"}},
      {"12", {"Invalid import ID", "expected import ID in domain_id/record_id format"}},
      {"www.nowhere.example/A",
       {"Unable to resolve Ruvo domain from hostname (not found)",
        "import ID \"www.nowhere.example/A\""}},
  };
  // `terraform import` rejects an address that has no resource block, which would hide the
  // provider's own error.
  Configure(Record("r", "www.zone.test", "CNAME", "target.zone.test"));
  // The cases share one workspace. That works because each import must fail, leaving the address
  // free for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ProcessResult r = ImportCommand("ruvo_dns_record.r", c.id);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    const std::string err = Unwrapped(r.err);
    for (const std::string& text : c.expected) {
      EXPECT_NE(err.find(text), std::string::npos) << "missing: " << text << "\n" << err;
    }
  }
  // A state without resources has no "values" key, and looking up the missing key yields null.
  EXPECT_TRUE(ws.State()["values"].is_null()) << ws.State().dump();
  EXPECT_EQ(fake.Writes(), 0) << fake.Log().dump();
}

}  // namespace
}  // namespace e2e
