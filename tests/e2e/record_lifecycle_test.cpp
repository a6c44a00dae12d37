// ruvo_dns_record through its whole life with real Terraform and the fake
// service: create, refresh, update, delete, import, dynamic fallback.
#include <algorithm>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

// Applies small ruvo_dns_record configurations with real Terraform and compares what the command
// reports, what state holds and what the fake service holds. The usual path is Configure, an
// apply, checks on both sides, then ExpectNoChanges, which catches a value that would show up as
// an edit on the next plan. The fixture adds nothing to WorkspaceTest beyond a suite name; the
// tests share its `ws` and `fake` members. Faults and log resets come before the apply they are
// meant for, since request counts are read from the fake afterwards.
class RecordLifecycle : public WorkspaceTest {
 protected:
};

TEST_F(RecordLifecycle, StaticRecordCreateUpdateDestroy) {
  Configure(RecordBlock("www",
                        "  hostname = \"web.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.10\"\n"));
  ExpectApplied();
  json state = ws.Resource("ruvo_dns_record.www");
  // The ID joins the domain's number and the record's number with a slash: record 101 of domain 1
  // is "1/101". The import test relies on this form when it splits an ID.
  const std::string id = state["id"];
  EXPECT_EQ(id, std::to_string(state["domain_id"].get<int64_t>()) + "/" +
                    std::to_string(fake.RecordsOf("web.zone.test")[0]["id"].get<int64_t>()));
  EXPECT_EQ(state["dynamic"], false);
  EXPECT_EQ(state["enabled"], true);
  EXPECT_EQ(state["content"], "192.0.2.10");
  EXPECT_EQ(state["node_name"], "web");
  EXPECT_EQ(state["domain_name"], "zone.test");
  ExpectNoChanges();

  Configure(RecordBlock("www",
                        "  hostname = \"web.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.10\"\n  ttl = 600\n"));
  ExpectApplied();
  state = ws.Resource("ruvo_dns_record.www");
  // The same ID after the edit shows that the record was updated in place; a delete and a new
  // create would have given it another record number.
  EXPECT_EQ(state["id"], id);
  EXPECT_EQ(state["ttl"], 600);
  // Checked at the service as well, because state alone could hold a ttl that was never sent.
  EXPECT_EQ(fake.RecordsOf("web.zone.test")[0]["ttl"], 600);
  ExpectNoChanges();

  ProcessResult destroyed = Destroy(ws);
  ASSERT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
  EXPECT_TRUE(fake.RecordsOf("web.zone.test").empty());
}

TEST_F(RecordLifecycle, DynamicRecordFallsBackToTheDomainAddressOnce) {
  Configure(RecordBlock("home", "  hostname = \"home.zone.test\"\n  record_type = \"A\"\n"));
  ExpectApplied();
  // The counts pin the fallback: two POSTs and a single read of the domain for its address. Only
  // one record exists afterwards, so one of the two POSTs created nothing.
  EXPECT_EQ(fake.Requests("POST", "/dns/1/record"), 2);
  EXPECT_EQ(fake.Requests("GET", "/dns/1"), 1);
  json records = fake.RecordsOf("home.zone.test");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0]["content"].get<std::string>().find("192.0.2.1"), std::string::npos);
  EXPECT_EQ(records[0]["group"], "grp");
  json state = ws.Resource("ruvo_dns_record.home");
  EXPECT_EQ(state["dynamic"], true);
  // State keeps content null although the service holds an address. The configuration omits
  // content, and `dynamic` records that the address was not configured.
  EXPECT_TRUE(state["content"].is_null());
  ExpectNoChanges();
}

TEST_F(RecordLifecycle, DynamicRecordOnDomainWithoutAddressFailsAndKeepsNothing) {
  Configure(RecordBlock("home", "  hostname = \"home.noaddr.test\"\n  record_type = \"A\"\n"));
  ProcessResult r = Apply(ws);
  EXPECT_NE(r.exitCode, 0);
  const std::string err = Unwrapped(r.err);
  const auto emulate = err.find("Unable to emulate dynamic A record");
  const auto create = err.find("Unable to create Ruvo DNS record");
  // Both texts must be found before their positions are compared: npos is the largest size_t, so a
  // missing create error would otherwise pass as coming later.
  ASSERT_NE(emulate, std::string::npos) << Describe(r);
  ASSERT_NE(create, std::string::npos) << Describe(r);
  EXPECT_LT(emulate, create);
  EXPECT_NE(err.find("where content was omitted."), std::string::npos) << err;
  // A failed create must leave nothing in state, or the next apply would take the record as
  // already made.
  EXPECT_TRUE(ws.Resource("ruvo_dns_record.home").is_null());
  EXPECT_TRUE(fake.RecordsOf("home.noaddr.test").empty());
}

TEST_F(RecordLifecycle, RefusalsThatDoNotQualifyAreNotRetried) {
  // A server error on a dynamic record, and a qualifying refusal of a static one.
  fake.Fault({{"method", "POST"},
              {"pathRegex", "/record$"},
              {"status", 500},
              {"body", "<html>boom</html>"},
              {"contentType", "text/html"},
              {"count", 1}});
  Configure(RecordBlock("dyn", "  hostname = \"dyn.zone.test\"\n  record_type = \"A\"\n"));
  ProcessResult r = Apply(ws);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("ruvo API returned status 500"), std::string::npos) << Describe(r);
  // One POST means the server error was final, even for a dynamic record. A second attempt, as in
  // the address fallback, would make this 2.
  EXPECT_EQ(fake.Requests("POST", "/dns/1/record"), 1);

  // Clears the POST counted above, so that the count at the end of the test belongs to the static
  // record alone.
  fake.Control("POST", "/_control/reset-log");
  fake.Fault(
      {{"method", "POST"},
       {"pathRegex", "/record$"},
       {"status", 400},
       {"body",
        R"({"exception":{"statusCode":400,"type":"Validation Exception","message":"IPv4Address is required."}})"},
       {"contentType", "application/json"},
       {"count", 1}});
  // With content set there is no address to fall back to, so the refusal has to reach the user,
  // and the error has to quote the configured value.
  Configure(RecordBlock("static",
                        "  hostname = \"static.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.20\"\n"));
  r = Apply(ws);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(Unwrapped(r.err).find("where content was set to \"192.0.2.20\"."), std::string::npos)
      << Describe(r);
  EXPECT_EQ(fake.Requests("POST", "/dns/1/record"), 1);
  EXPECT_TRUE(fake.RecordsOf("static.zone.test").empty());
}

TEST_F(RecordLifecycle, OtherTypesAreStableAndUpdateInPlace) {
  const std::string before =
      RecordBlock("alias",
                  "  hostname = \"alias.zone.test\"\n  record_type = \"CNAME\"\n"
                  "  content = \"target.zone.test\"\n") +
      RecordBlock("txt",
                  "  hostname = \"txt.zone.test\"\n  record_type = \"TXT\"\n"
                  "  content = \"v=spf1 -all\"\n") +
      // Not the seeded MX at the apex ("10 mail.zone.test."): that would
      // be a duplicate. Ruvo stores the target with its final dot.
      RecordBlock("mx",
                  "  hostname = \"zone.test\"\n  record_type = \"MX\"\n"
                  "  content = \"10 mx.zone.test\"\n");
  Configure(before);
  ExpectApplied();
  ExpectNoChanges();
  // Kept from before the edit, to tell an update in place from a replacement.
  const std::string cnameID = ws.Resource("ruvo_dns_record.alias")["id"];
  // At the apex the hostname is the domain itself, so no node name is left and the attribute is
  // null, not an empty string.
  EXPECT_TRUE(ws.Resource("ruvo_dns_record.mx")["node_name"].is_null());

  Configure(RecordBlock("alias",
                        "  hostname = \"alias.zone.test\"\n  record_type = \"CNAME\"\n"
                        "  content = \"other.zone.test\"\n") +
            RecordBlock("txt",
                        "  hostname = \"txt.zone.test\"\n  record_type = \"TXT\"\n"
                        "  content = \"v=spf1 mx -all\"\n") +
            RecordBlock("mx",
                        "  hostname = \"zone.test\"\n  record_type = \"MX\"\n"
                        "  content = \"20 mx.zone.test\"\n"));
  ExpectApplied();
  ExpectNoChanges();
  EXPECT_EQ(ws.Resource("ruvo_dns_record.alias")["id"], cnameID);
  EXPECT_EQ(ws.Resource("ruvo_dns_record.alias")["content"], "other.zone.test");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.txt")["content"], "v=spf1 mx -all");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.mx")["content"], "20 mx.zone.test");
  // An edit that added a record instead of changing the first would leave three here.
  EXPECT_EQ(fake.RecordsOf("zone.test").size(), 2u) << "the seeded MX and this one";
}

// Ruvo stores MX, SRV, NS and PTR targets in lower case with the final dot
// and quotes a CAA value: each record stays as configured, and its next
// plan is clean.
TEST_F(RecordLifecycle, ContentInADNSFormStaysAsConfigured) {
  // One record in two spellings: `content` is what the configuration and state must keep,
  // `service` the ending expected in the fake's copy.
  struct Typed {
    const char* name;
    const char* hostname;
    const char* type;
    std::string content;
    const char* service;  // what Ruvo then holds
  };
  // Puts all the records into one configuration, so each step creates or edits them in a single
  // apply.
  auto configure = [&](const std::vector<Typed>& records) {
    std::string body;
    for (const Typed& r : records) {
      body += RecordBlock(r.name, std::string("  hostname = \"") + r.hostname +
                                      "\"\n  record_type = \"" + r.type + "\"\n  content = \"" +
                                      r.content + "\"\n");
    }
    Configure(body);
  };
  // Each content differs from the stored form in some way. For the SRV record the double blank
  // shrinks to one, the host is lowered and a final dot is added: "0 5  5061 SIPS.zone.test"
  // becomes "0 5 5061 sips.zone.test.".
  std::vector<Typed> records = {
      {"mx", "zone.test", "MX", "20 Backup.Zone.Test", "20 backup.zone.test."},
      {"srv", "_sips._tcp.zone.test", "SRV", "0 5  5061 SIPS.zone.test",
       "0 5 5061 sips.zone.test."},
      {"caa", "zone.test", "CAA", "0 issuewild ca.example", "0 issuewild \"ca.example\""},
      {"ns", "sub.zone.test", "NS", "NS2.Other.Example", "ns2.other.example."},
      {"ptr", "ptr.zone.test", "PTR", "Host.Zone.Test", "host.zone.test."},
  };
  // The first pass creates the records; the changes made at the end of the loop turn the second
  // pass into an edit.
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step == 0 ? "created" : "edited");
    configure(records);
    ExpectApplied();
    for (const Typed& r : records) {
      const json state = ws.Resource(std::string("ruvo_dns_record.") + r.name);
      EXPECT_EQ(state["content"], r.content) << r.name;
      // A hostname can hold several records: zone.test has the seeded MX beside the MX and CAA
      // made here. The match therefore looks for type and value together, not at the first entry.
      const json held = fake.RecordsOf(r.hostname);
      const bool found = std::any_of(held.begin(), held.end(), [&](const json& record) {
        return record["recordType"] == r.type &&
               record["content"].get<std::string>().ends_with(r.service);
      });
      EXPECT_TRUE(found) << r.name << ": " << held.dump();
    }
    ExpectNoChanges();
    // Gives the second pass a new MX priority and new CAA flags, with the CAA tag in upper case,
    // which the service is expected to hold in lower case. The other three records stay unchanged.
    records[0] = {"mx", "zone.test", "MX", "30 Backup.Zone.Test", "30 backup.zone.test."};
    records[2] = {"caa", "zone.test", "CAA", "128 ISSUEWILD ca.example",
                  "128 issuewild \"ca.example\""};
  }
}

// The seeded MX at the apex holds "10 mail.zone.test.": the same value in
// another form is that record, not a second one beside it.
TEST_F(RecordLifecycle, AnotherFormOfAHeldValueIsNoNewRecord) {
  // "010" is 10 with a leading zero, and MAIL.zone.test is the same host in another case and
  // without its final dot, so the value equals the seeded "10 mail.zone.test.".
  Configure(RecordBlock("mx",
                        "  hostname = \"zone.test\"\n  record_type = \"MX\"\n"
                        "  content = \"010 MAIL.zone.test\"\n"));
  ProcessResult refused = Apply(ws);
  EXPECT_NE(refused.exitCode, 0) << Describe(refused);
  const std::string err = Unwrapped(refused.err);
  EXPECT_NE(err.find("Ruvo DNS record already exists"), std::string::npos) << err;
  // The error has to name the seeded record, number 101 in domain 1, so that the user can import
  // it.
  EXPECT_NE(err.find("ID \"1/101\""), std::string::npos) << err;
  // The duplicate is found before any write: no create request is sent at all.
  EXPECT_EQ(fake.Requests("POST", "/dns/1/record"), 0);
}

// Each record has one value with more than one spelling: a lower-case type, a mixed-case hostname,
// an IPv6 group with a leading zero and capitals, a CNAME target with a final dot, and a ttl of 0.
// If the provider took the service's spelling for a change, the plan after the apply would not be
// empty.
TEST_F(RecordLifecycle, ValuesTheServiceNormalisesStayAsConfigured) {
  Configure(RecordBlock("lower",
                        "  hostname = \"low.zone.test\"\n  record_type = \"a\"\n"
                        "  content = \"192.0.2.30\"\n") +
            RecordBlock("mixed",
                        "  hostname = \"App.Zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.31\"\n") +
            RecordBlock("six",
                        "  hostname = \"six.zone.test\"\n  record_type = \"AAAA\"\n"
                        "  content = \"2001:0DB8::1\"\n") +
            RecordBlock("dot",
                        "  hostname = \"dot.zone.test\"\n  record_type = \"CNAME\"\n"
                        "  content = \"target.zone.test.\"\n") +
            RecordBlock("zero",
                        "  hostname = \"zero.zone.test\"\n  record_type = \"TXT\"\n"
                        "  content = \"hello\"\n  ttl = 0\n"));
  ExpectApplied();
  ExpectNoChanges();
  // State must keep the configured spelling: Terraform rejects an apply whose result differs from
  // a value set in the configuration.
  EXPECT_EQ(ws.Resource("ruvo_dns_record.lower")["record_type"], "a");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.mixed")["hostname"], "App.Zone.test");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.six")["content"], "2001:0DB8::1");
  EXPECT_EQ(ws.Resource("ruvo_dns_record.dot")["content"], "target.zone.test.");
}

TEST_F(RecordLifecycle, ImportByBlockAndCommandLandsCanonical) {
  // Records made at the service directly, outside Terraform.
  Configure(RecordBlock("seed",
                        "  hostname = \"imp.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.40\"\n"));
  ExpectApplied();
  const std::string id = ws.Resource("ruvo_dns_record.seed")["id"];
  const auto slash = id.find('/');
  // The same ID with blanks, a plus sign and leading zeros: "1/101" becomes " +01/00101 ". The
  // import must still store "1/101".
  const std::string messy = " +0" + id.substr(0, slash) + "/00" + id.substr(slash + 1) + " ";
  // Drops the record from state only; the service keeps it, which leaves something to import.
  ws.Terraform({"state", "rm", "ruvo_dns_record.seed"});

  Configure(RecordBlock("imported",
                        "  hostname = \"imp.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.40\"\n"));
  ProcessResult r =
      ws.Terraform({"import", "-no-color", "-input=false", "ruvo_dns_record.imported", messy});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  json state = ws.Resource("ruvo_dns_record.imported");
  EXPECT_EQ(state["id"], id);
  EXPECT_EQ(state["dynamic"], false);
  EXPECT_EQ(state["content"], "192.0.2.40");
  ExpectNoChanges();

  // Empties state again. With the resource still there, the import block would have nothing to do,
  // and the ID check would pass on the earlier import.
  ws.Terraform({"state", "rm", "ruvo_dns_record.imported"});
  Configure("import {\n  to = ruvo_dns_record.imported\n  id = \"" + id + "\"\n}\n" +
            RecordBlock("imported",
                        "  hostname = \"imp.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.40\"\n"));
  ExpectApplied();
  EXPECT_EQ(ws.Resource("ruvo_dns_record.imported")["id"], id);

  ProcessResult bad =
      ws.Terraform({"import", "-no-color", "-input=false", "ruvo_dns_record.other", "12/x"});
  EXPECT_NE(bad.exitCode, 0);
}

TEST_F(RecordLifecycle, BadImportIDIsRefused) {
  // Terraform's import command wants the target declared in the configuration, so this block lets
  // the run get as far as the ID.
  Configure(RecordBlock("r",
                        "  hostname = \"r.zone.test\"\n  record_type = \"A\"\n"
                        "  content = \"192.0.2.1\"\n"));
  ProcessResult r =
      ws.Terraform({"import", "-no-color", "-input=false", "ruvo_dns_record.r", " 12/x "});
  EXPECT_NE(r.exitCode, 0);
  const std::string err = Unwrapped(r.err);
  EXPECT_NE(err.find("Invalid import ID"), std::string::npos) << Describe(r);
  // The "12" is a valid number, so the error blames the record_id half. It quotes the ID as typed,
  // with its outer blanks.
  EXPECT_NE(err.find("invalid record_id in ID \" 12/x \""), std::string::npos) << err;
}

TEST_F(RecordLifecycle, RecordDeletedBehindTerraformsBackIsPlannedAgain) {
  Configure(RecordBlock("gone",
                        "  hostname = \"gone.zone.test\"\n  record_type = \"TXT\"\n"
                        "  content = \"x\"\n"));
  ExpectApplied();
  const int64_t recordID = fake.RecordsOf("gone.zone.test")[0]["id"];
  fake.Control("POST", "/_control/delete-record/" + std::to_string(recordID));

  ProcessResult plan = Plan(ws);
  // Exit code 2 is a plan that succeeded and has changes, whereas an error gives 1. The missing
  // record must lead to a new create, not to a failure.
  EXPECT_EQ(plan.exitCode, 2) << Describe(plan);
  EXPECT_NE(plan.out.find("will be created"), std::string::npos) << plan.out;

  // The plan saved nothing, so state still lists the record when the destroy starts, and the
  // destroy has to cope with its absence.
  ProcessResult destroyed = Destroy(ws);
  EXPECT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
}

TEST_F(RecordLifecycle, DeletingARecordAlreadyGoneSucceeds) {
  Configure(RecordBlock("gone",
                        "  hostname = \"gone.zone.test\"\n  record_type = \"TXT\"\n"
                        "  content = \"x\"\n"));
  ExpectApplied();
  const int64_t recordID = fake.RecordsOf("gone.zone.test")[0]["id"];
  fake.Control("POST", "/_control/delete-record/" + std::to_string(recordID));
  // Without a refresh, Terraform still believes that the record exists and asks the provider to
  // delete it. A refresh would drop it from state first, and the delete would never run.
  ProcessResult destroyed =
      ws.Terraform({"destroy", "-auto-approve", "-no-color", "-input=false", "-refresh=false"});
  EXPECT_EQ(destroyed.exitCode, 0) << Describe(destroyed);
  EXPECT_TRUE(ws.Resource("ruvo_dns_record.gone").is_null());
}

TEST_F(RecordLifecycle, AuthenticationFailureOnRefreshKeepsState) {
  Configure(RecordBlock("keep",
                        "  hostname = \"keep.zone.test\"\n  record_type = \"TXT\"\n"
                        "  content = \"x\"\n"));
  ExpectApplied();
  // Saved whole, so that the comparison at the end catches a change in any attribute.
  const json before = ws.Resource("ruvo_dns_record.keep");

  // Only the API key differs from the applied configuration, so the failure can be put down to the
  // key.
  ws.Write("main.tf", ProviderBlock(fake, "wrong-key") +
                          RecordBlock("keep",
                                      "  hostname = \"keep.zone.test\"\n"
                                      "  record_type = \"TXT\"\n  content = \"x\"\n"));
  // A refresh-only apply writes what it reads into state, so a rejected key mistaken for a missing
  // record would remove the record here.
  ProcessResult r = ws.Terraform({"apply", "-refresh-only", "-auto-approve", "-no-color"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(Unwrapped(r.err).find("Unable to read Ruvo DNS record (authentication failed)"),
            std::string::npos)
      << Describe(r);
  EXPECT_EQ(ws.Resource("ruvo_dns_record.keep"), before);
}

}  // namespace
}  // namespace e2e
