// Day-2 edits of an existing ruvo_dns_record with real Terraform: every
// configuration change applies as planned, the service then holds what the
// configuration says, and the next plan is clean.
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

// MadeRecords filters by these IDs, so they must match what the fake service starts with. A seeded
// record left out of this set would be counted as made by a test and break the check for exactly
// one record.
const std::set<int64_t> kSeededRecordIDs = {100, 101, 102};

// "hostname = ..." lines from pairs, for compact rows.
std::string Attrs(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  // Values are pasted in verbatim, so the caller supplies the HCL quotes: {"ttl", "600"} gives a
  // number, while a string needs its own escaped quotes, as in {"record_type", "\"A\""}.
  std::string out;
  for (const auto& [name, value] : pairs) out += "  " + name + " = " + value + "\n";
  return out;
}

// Helpers for comparing what Terraform recorded in state with what the fake service holds, the two
// being joined by the record's ID.
class RecordEdits : public WorkspaceTest {
 protected:
  // The records the tests made, without the service's seeded ones.
  json MadeRecords() const {
    json out = json::array();
    for (const json& record : fake.Records()) {
      if (kSeededRecordIDs.count(record["id"].get<int64_t>()) == 0) out.push_back(record);
    }
    return out;
  }
  // The record that a state's id names, or null.
  json ServiceRecordOf(const json& state) const {
    // A state ID has the form domainId/recordId, such as 1/100, so the service's two numbers are
    // joined the same way before comparing. Callers assert that the result is not null before they
    // read fields from it.
    const std::string id = state["id"];
    for (const json& record : fake.Records()) {
      if (std::to_string(record["domainId"].get<int64_t>()) + "/" +
              std::to_string(record["id"].get<int64_t>()) ==
          id) {
        return record;
      }
    }
    return nullptr;
  }
  // Plans to a file and returns its JSON form.
  json SavedPlan() const {
    // Without -detailed-exitcode, plan exits 0 even when it finds changes, so 0 here means just
    // that planning worked.
    ProcessResult plan = ws.Terraform({"plan", "-no-color", "-input=false", "-out=tfplan"});
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failed command the test runs on, and json::parse throws if the output is not JSON.
    EXPECT_EQ(plan.exitCode, 0) << Describe(plan);
    ProcessResult shown = ws.Terraform({"show", "-json", "tfplan"});
    EXPECT_EQ(shown.exitCode, 0) << Describe(shown);
    return json::parse(shown.out);
  }
};

// One edit in a chain: the configuration to apply, then what the service and the state must show
// afterwards.
struct Step {
  const char* name;
  std::string attributes;  // the record's configuration
  const char* hostname;    // where the service must then hold it
  const char* recordType;
  // Matched as a substring, so the service may hold more text around it than is written here.
  const char* contentHas;          // in the service's content
  // Measured against the ID left by the step before. False is checked too: the ID must then have
  // stayed the same.
  bool replaced;                   // a new record ID
  // Attributes not listed here go unchecked, and the empty default checks none. A nullptr value
  // demands that the attribute be null in state, as content is for a dynamic record.
  json stateHas = json::object();  // attribute values the state must hold
};

// All steps edit the same resource address, so each starts from the state its predecessor left,
// and expectations depend on the order. Omitted attributes show this: AAAA sets no ttl yet expects
// the 600 of the step before, and the explicit node_name step expects the group web set earlier.
// Leaving out enabled, by contrast, brings it back to true after the disabled step.
TEST_F(RecordEdits, OneRecordThroughEveryKindOfChange) {
  const std::string web = "\"web.zone.test\"";
  const std::vector<Step> steps = {
      {"static A",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}, {"content", "\"192.0.2.10\""}}),
       "web.zone.test",
       "A",
       "192.0.2.10",
       true,
       {{"dynamic", false}}},
      {"ttl",
       Attrs({{"hostname", web},
              {"record_type", "\"A\""},
              {"content", "\"192.0.2.10\""},
              {"ttl", "600"}}),
       "web.zone.test",
       "A",
       "192.0.2.10",
       false,
       {{"ttl", 600}}},
      {"AAAA",
       Attrs({{"hostname", web}, {"record_type", "\"AAAA\""}, {"content", "\"2001:db8::10\""}}),
       "web.zone.test",
       "AAAA",
       "2001:db8::10",
       false,
       {{"ttl", 600}}},
      {"CNAME",
       Attrs(
           {{"hostname", web}, {"record_type", "\"CNAME\""}, {"content", "\"target.zone.test\""}}),
       "web.zone.test",
       "CNAME",
       "target.zone.test.",
       false,
       {{"host", "target.zone.test."}}},
      {"CNAME target",
       Attrs({{"hostname", web}, {"record_type", "\"CNAME\""}, {"content", "\"other.example.\""}}),
       "web.zone.test",
       "CNAME",
       "other.example.",
       false,
       {{"content", "other.example."}}},
      {"TXT",
       Attrs({{"hostname", web}, {"record_type", "\"TXT\""}, {"content", "\"v=spf1 -all\""}}),
       "web.zone.test",
       "TXT",
       "v=spf1 -all",
       false,
       {{"dynamic", false}}},
      {"MX",
       Attrs({{"hostname", web}, {"record_type", "\"MX\""}, {"content", "\"10 mail.zone.test.\""}}),
       "web.zone.test", "MX", "10 mail.zone.test.", false},
      // No address to keep: the root domain's seeds it.
      {"dynamic A",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}}),
       "web.zone.test",
       "A",
       "192.0.2.1",
       false,
       {{"dynamic", true}, {"content", nullptr}}},
      {"static A again",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}, {"content", "\"192.0.2.20\""}}),
       "web.zone.test",
       "A",
       "192.0.2.20",
       false,
       {{"dynamic", false}}},
      // Removing content converts to dynamic and keeps the live address.
      {"content removed",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}}),
       "web.zone.test",
       "A",
       "192.0.2.20",
       false,
       {{"dynamic", true}, {"content", nullptr}}},
      {"disabled",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}, {"enabled", "false"}}),
       "web.zone.test",
       "A",
       "192.0.2.20",
       false,
       {{"enabled", false}}},
      {"group",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}, {"group", "\"web\""}}),
       "web.zone.test",
       "A",
       "192.0.2.20",
       false,
       {{"group", "web"}, {"enabled", true}}},
      {"explicit node_name",
       Attrs({{"hostname", web},
              {"record_type", "\"A\""},
              {"content", "\"192.0.2.10\""},
              {"node_name", "\"web\""}}),
       "web.zone.test",
       "A",
       "192.0.2.10",
       false,
       {{"node_name", "web"}, {"group", "web"}}},
      {"letter case",
       Attrs({{"hostname", "\"Web.Zone.test\""},
              {"record_type", "\"A\""},
              {"content", "\"192.0.2.10\""}}),
       "web.zone.test",
       "A",
       "192.0.2.10",
       false,
       {{"hostname", "Web.Zone.test"}}},
      {"renamed",
       Attrs({{"hostname", "\"api.zone.test\""},
              {"record_type", "\"A\""},
              {"content", "\"192.0.2.10\""}}),
       "api.zone.test",
       "A",
       "192.0.2.10",
       true,
       {{"node_name", "api"}}},
      {"moved to another zone",
       Attrs({{"hostname", "\"api.other.example\""},
              {"record_type", "\"A\""},
              {"content", "\"192.0.2.10\""}}),
       "api.other.example",
       "A",
       "192.0.2.10",
       true,
       {{"domain_name", "other.example"}}},
      {"renamed before destroy",
       Attrs({{"hostname", "\"www2.other.example\""},
              {"record_type", "\"A\""},
              {"content", "\"192.0.2.10\""}}) +
           "  lifecycle {\n    create_before_destroy = true\n  }\n",
       "www2.other.example", "A", "192.0.2.10", true},
      {"back",
       Attrs({{"hostname", web}, {"record_type", "\"A\""}, {"content", "\"192.0.2.10\""}}),
       "web.zone.test",
       "A",
       "192.0.2.10",
       true,
       {{"domain_name", "zone.test"}}},
  };

  // Empty at first, so any ID differs from it and the first step, a plain create, counts as
  // replaced.
  std::string previousID;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Configure(RecordBlock("r", step.attributes));
    ProcessResult applied = ExpectApplied();
    // Later steps build on this one's state, so carrying on after a failed apply would only add
    // misleading failures.
    if (applied.exitCode != 0) return;
    const json state = ws.Resource("ruvo_dns_record.r");
    const json record = ServiceRecordOf(state);
    ASSERT_FALSE(record.is_null()) << "no service record for id " << state["id"];
    // Catches a replacement that leaves the old record behind at the service, which the lookup by
    // ID above would miss.
    EXPECT_EQ(MadeRecords().size(), 1u) << MadeRecords().dump();
    // The service's name is compared exactly, in lower case. In the letter case step it must be
    // web.zone.test while the state keeps Web.Zone.test as configured.
    EXPECT_EQ(record["hostname"], step.hostname);
    EXPECT_EQ(record["recordType"], step.recordType);
    EXPECT_NE(record["content"].get<std::string>().find(step.contentHas), std::string::npos)
        << record.dump();
    // Names in stateHas must exist in the state: it is a const json, and indexing one by a missing
    // key is undefined.
    for (const auto& [attribute, value] : step.stateHas.items()) {
      EXPECT_EQ(state[attribute], value) << attribute;
    }
    EXPECT_EQ(state["id"] != previousID, step.replaced) << state["id"] << " after " << previousID;
    previousID = state["id"];
    ExpectNoChanges();
  }
}

// The two configurations differ in ttl alone. The terraform_data resource and the output depend on
// the record's id and node_name, so they reveal whether those values stay known while planning.
TEST_F(RecordEdits, ATTLChangeKeepsEveryOtherValueKnownInThePlan) {
  Configure(RecordBlock("r", Attrs({{"hostname", "\"web.zone.test\""},
                                    {"record_type", "\"A\""},
                                    {"content", "\"192.0.2.10\""}})) +
            "resource \"terraform_data\" \"follows\" {\n"
            "  triggers_replace = ruvo_dns_record.r.id\n}\n"
            "output \"node\" {\n  value = ruvo_dns_record.r.node_name\n}\n");
  ExpectApplied();
  Configure(RecordBlock("r", Attrs({{"hostname", "\"web.zone.test\""},
                                    {"record_type", "\"A\""},
                                    {"content", "\"192.0.2.10\""},
                                    {"ttl", "900"}})) +
            "resource \"terraform_data\" \"follows\" {\n"
            "  triggers_replace = ruvo_dns_record.r.id\n}\n"
            "output \"node\" {\n  value = ruvo_dns_record.r.node_name\n}\n");
  const json plan = SavedPlan();
  int changed = 0;
  for (const json& change : plan["resource_changes"]) {
    if (change["address"] == "terraform_data.follows") {
      // Had the update made the record's id unknown, triggers_replace would be unknown too and
      // this resource would be planned for replacement.
      EXPECT_EQ(change["change"]["actions"], json::array({"no-op"}));
      continue;
    }
    ++changed;
    EXPECT_EQ(change["change"]["actions"], json::array({"update"}));
    // Compares the whole object, so one more attribute turning into "known after apply" fails the
    // test. updated_on is the one value the plan may leave open.
    EXPECT_EQ(change["change"]["after_unknown"], json({{"updated_on", true}}));
    EXPECT_EQ(change["change"]["after"]["ttl"], 900);
  }
  // Guards against a plan without the record's change, for which the checks inside the loop would
  // not run at all.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(plan["planned_values"]["outputs"]["node"]["value"], "web");
}

TEST_F(RecordEdits, AnAddressMovedBehindTerraformsBackSurvivesATTLChange) {
  Configure(
      RecordBlock("home", Attrs({{"hostname", "\"home.zone.test\""}, {"record_type", "\"A\""}})));
  ExpectApplied();
  const json state = ws.Resource("ruvo_dns_record.home");
  const json record = ServiceRecordOf(state);
  ASSERT_FALSE(record.is_null());
  // A dynamic-DNS client moves the address.
  fake.UpdateRecord(record["domainId"], record["id"],
                    {{"nodeName", "home"}, {"recordType", "A"}, {"ipv4Address", "198.51.100.77"}});
  // A dynamic record has null content in state, so the moved address is no drift and the plan
  // stays clean.
  ExpectNoChanges();

  Configure(RecordBlock(
      "home",
      Attrs({{"hostname", "\"home.zone.test\""}, {"record_type", "\"A\""}, {"ttl", "1200"}})));
  ExpectApplied();
  const json after = ServiceRecordOf(ws.Resource("ruvo_dns_record.home"));
  // The new address appears in neither configuration, so finding it here shows that the TTL update
  // did not put back an older one.
  EXPECT_NE(after["content"].get<std::string>().find("198.51.100.77"), std::string::npos)
      << after.dump();
  EXPECT_EQ(after["ttl"], 1200);
  ExpectNoChanges();
}

TEST_F(RecordEdits, ServiceAndWildcardNamesLiveImportAndReplanClean) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"dmarc", "_dmarc.zone.test"},
      {"dkim", "s1._domainkey.zone.test"},
      {"acme", "_acme-challenge.zone.test"},
      {"sip", "_sip._udp.zone.test"},
      {"under", "a_b.zone.test"},
  };
  std::string config;
  for (const auto& [name, hostname] : names) {
    config += RecordBlock(name, Attrs({{"hostname", "\"" + hostname + "\""},
                                       {"record_type", "\"TXT\""},
                                       {"content", "\"v=" + name + "\""}}));
  }
  config += RecordBlock("wild", Attrs({{"hostname", "\"*.zone.test\""},
                                       {"record_type", "\"A\""},
                                       {"content", "\"192.0.2.50\""}}));
  Configure(config);
  ExpectApplied();
  for (const auto& [name, hostname] : names) {
    EXPECT_EQ(fake.RecordsOf(hostname).size(), 1u) << hostname;
  }
  EXPECT_EQ(ws.Resource("ruvo_dns_record.wild")["node_name"], "*");
  ExpectNoChanges();

  // Each comes back through import with a generated configuration that
  // validates and plans clean.
  const std::string dmarcID = ws.Resource("ruvo_dns_record.dmarc")["id"];
  // Both IDs must be read before state rm, which drops the records from state but leaves them at
  // the service, ready for import.
  const std::string wildID = ws.Resource("ruvo_dns_record.wild")["id"];
  ws.Terraform({"state", "rm", "ruvo_dns_record.dmarc", "ruvo_dns_record.wild"});
  // This replaces the whole configuration. The other four TXT records are still in state but no
  // longer configured, so the apply below destroys them while it imports these two.
  Configure("import {\n  to = ruvo_dns_record.dmarc\n  id = \"" + dmarcID + "\"\n}\n" +
            "import {\n  to = ruvo_dns_record.wild\n  id = \"" + wildID + "\"\n}\n");
  // Terraform writes resource blocks to generated.tf for import targets that have none, and
  // refuses if the file already exists.
  ProcessResult generated =
      ws.Terraform({"plan", "-no-color", "-input=false", "-generate-config-out=generated.tf"});
  ASSERT_EQ(generated.exitCode, 0) << Describe(generated);
  ProcessResult validated = ws.Terraform({"validate", "-no-color"});
  EXPECT_EQ(validated.exitCode, 0) << Describe(validated);
  ExpectApplied();
  // The import was given an ID alone, so this hostname was read back from the service.
  EXPECT_EQ(ws.Resource("ruvo_dns_record.dmarc")["hostname"], "_dmarc.zone.test");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.wild")["hostname"], "*.zone.test");
  ExpectNoChanges();
}

// The first two cases fail at plan and leave no record behind. The third needs an existing group
// to clear, so it applies one first, and its record stays in state; a case added after it would
// start from that record.
TEST_F(RecordEdits, ContradictionsFailAtPlanAndSendNothing) {
  struct Case {
    const char* name;
    std::string before;  // applied first, when not empty
    std::string after;
    const char* attribute;
    const char* summary;
  };
  const std::string cname =
      Attrs({{"hostname", "\"alias.zone.test\""}, {"record_type", "\"CNAME\""}});
  const std::vector<Case> cases = {
      {"CNAME host against content", "",
       cname + Attrs({{"content", "\"a.zone.test\""}, {"host", "\"b.zone.test.\""}}), "host",
       "Conflicting host and content for a CNAME record"},
      {"node_name against hostname", "",
       Attrs({{"hostname", "\"dmarc.zone.test\""},
              {"record_type", "\"TXT\""},
              {"content", "\"x\""},
              {"node_name", "\"_dmarc\""}}),
       "node_name", "Conflicting node_name and hostname"},
      {"group cleared",
       Attrs({{"hostname", "\"g.zone.test\""},
              {"record_type", "\"TXT\""},
              {"content", "\"x\""},
              {"group", "\"web\""}}),
       Attrs({{"hostname", "\"g.zone.test\""},
              {"record_type", "\"TXT\""},
              {"content", "\"x\""},
              {"group", "\"\""}}),
       "group", "Record group cannot be cleared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.before.empty()) {
      Configure(RecordBlock("r", c.before));
      ExpectApplied();
    }
    // Must come after the setup apply, whose create request would otherwise trip the GET-only
    // check below.
    fake.Control("POST", "/_control/reset-log");
    Configure(RecordBlock("r", c.after));
    ProcessResult plan = Plan(ws);
    EXPECT_EQ(plan.exitCode, 1) << Describe(plan);
    const std::string err = Unwrapped(plan.err);
    EXPECT_NE(err.find(c.summary), std::string::npos) << err;
    // Terraform quotes the offending source line after its number, as in 5: host = ..., so this
    // match shows that the error points at the right attribute.
    EXPECT_NE(err.find(std::string(": ") + c.attribute + " ="), std::string::npos) << err;
    // Planning may still read from the service, so GET requests are allowed and writes are not.
    for (const json& entry : fake.Log()) EXPECT_EQ(entry["method"], "GET") << entry.dump();
  }
}

TEST_F(RecordEdits, AGeneratedCNAMEConfigurationStaysEditable) {
  // A CNAME made outside Terraform, then imported with generated config.
  Configure(RecordBlock("seed", Attrs({{"hostname", "\"www.zone.test\""},
                                       {"record_type", "\"CNAME\""},
                                       {"content", "\"target.zone.test\""}})));
  ExpectApplied();
  const std::string id = ws.Resource("ruvo_dns_record.seed")["id"];
  ws.Terraform({"state", "rm", "ruvo_dns_record.seed"});
  Configure("import {\n  to = ruvo_dns_record.www\n  id = \"" + id + "\"\n}\n");
  ProcessResult generated =
      ws.Terraform({"plan", "-no-color", "-input=false", "-generate-config-out=generated.tf"});
  ASSERT_EQ(generated.exitCode, 0) << Describe(generated);
  ExpectApplied();
  ExpectNoChanges();

  // Every attribute but the content as generated: the contradiction with
  // the pinned host is reported at plan, nothing is sent.
  std::string text;
  {
    std::ifstream in(ws.dir() + "/generated.tf");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The closing quote matters: host is held with a trailing dot, as "target.zone.test.", so this
  // finds the content value and leaves the pinned host alone.
  const auto at = text.find("\"target.zone.test\"");
  ASSERT_NE(at, std::string::npos) << text;
  std::string changed = text;
  changed.replace(at, std::string("\"target.zone.test\"").size(), "\"next.zone.test\"");
  ws.Write("generated.tf", changed);
  ProcessResult plan = Plan(ws);
  EXPECT_EQ(plan.exitCode, 1) << Describe(plan);
  EXPECT_NE(Unwrapped(plan.err).find("Conflicting host and content for a CNAME record"),
            std::string::npos)
      << Describe(plan);

  // Without the pinned host the edit applies cleanly.
  std::string withoutHost;
  std::istringstream lines(changed);
  for (std::string line; std::getline(lines, line);) {
    // The spaces on both sides keep the hostname line, which must stay; a bare search for host
    // would drop it as well. getline strips the newline, so it is added back.
    if (line.find(" host ") == std::string::npos) withoutHost += line + "\n";
  }
  ws.Write("generated.tf", withoutHost);
  ExpectApplied();
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["host"], "next.zone.test.");
  // The same ID as the record first created: changing the target updated it in place, through the
  // import and the edit.
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["id"], id);
  ExpectNoChanges();
}

}  // namespace
}  // namespace e2e
