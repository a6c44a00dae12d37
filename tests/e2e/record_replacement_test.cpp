// Replacing a record with real Terraform (terraform apply -replace,
// replace_triggered_by), for every kind of record. Deleted first, the record
// is made anew under a new ID. Under create_before_destroy, Terraform
// creates the new record while the old one still stands and hands that
// create no trace of the record it replaces (Terraform 1.11 plans it again
// at apply from a null state and no private data), so an unchanged static
// record meets the duplicate guard: the create is refused with the reason
// and the way out, and nothing changes at the service or in state. A
// dynamic record has no value to compare and is replaced.
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kCreateBeforeDestroy =
    "  lifecycle {\n    create_before_destroy = true\n  }\n";

struct Kind {
  std::string name;
  std::string hostname;
  std::string attributes;  // record_type and content
  bool dynamic = false;
};

class RecordReplacement : public WorkspaceTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void ConfigureRecord(const std::string& lifecycle) const {
    Configure(RecordBlock(
        "r", "hostname = \"" + GetParam().hostname + "\"\n" + GetParam().attributes + lifecycle));
  }
  std::string StateID() const { return ws.Resource("ruvo_dns_record.r")["id"]; }
  // The service holds exactly the record that state names.
  void ExpectOneRecordAsInState() const {
    const json held = fake.RecordsOf(GetParam().hostname);
    ASSERT_EQ(held.size(), 1u) << held;
    EXPECT_EQ("1/" + std::to_string(held[0]["id"].get<int64_t>()), StateID());
  }
  ProcessResult Replace() const {
    return ws.Terraform(
        {"apply", "-auto-approve", "-no-color", "-input=false", "-replace=ruvo_dns_record.r"});
  }
};

TEST_P(RecordReplacement, ReplaceMakesANewRecordOrExplainsWhyNot) {
  ConfigureRecord(kCreateBeforeDestroy);
  ExpectApplied();
  const std::string first = StateID();

  ProcessResult replaced = Replace();
  if (GetParam().dynamic) {
    EXPECT_EQ(replaced.exitCode, 0) << Describe(replaced);
    EXPECT_NE(StateID(), first);
  } else {
    EXPECT_EQ(replaced.exitCode, 1) << Describe(replaced);
    const std::string err = Unwrapped(replaced.err);
    for (const std::string& text :
         {std::string("Error: Ruvo DNS record already exists"), "ID \"" + first + "\"",
          std::string("being replaced under lifecycle { create_before_destroy = true }"),
          std::string("Replace it without create_before_destroy")}) {
      EXPECT_NE(err.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << err;
    }
    EXPECT_EQ(StateID(), first) << "the old record stays in state";
    ExpectOneRecordAsInState();
    ExpectNoChanges();

    // Without create_before_destroy the old record goes first.
    ConfigureRecord("");
    ProcessResult again = Replace();
    ASSERT_EQ(again.exitCode, 0) << Describe(again);
    EXPECT_NE(StateID(), first);
  }
  ExpectOneRecordAsInState();
  ExpectNoChanges();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordReplacement,
    ::testing::Values(
        Kind{"TXT", "t.zone.test", "  record_type = \"TXT\"\n  content = \"v=1\"\n"},
        Kind{"A", "a.zone.test", "  record_type = \"A\"\n  content = \"192.0.2.44\"\n"},
        Kind{"AAAA", "aaaa.zone.test", "  record_type = \"AAAA\"\n  content = \"2001:db8::44\"\n"},
        Kind{"CNAME", "alias.zone.test",
             "  record_type = \"CNAME\"\n  content = \"www.zone.test\"\n"},
        Kind{"MX", "m.zone.test", "  record_type = \"MX\"\n  content = \"10 mail.zone.test.\"\n"},
        Kind{"DynamicA", "home.zone.test", "  record_type = \"A\"\n", true}),
    [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

// replace_triggered_by meets the same guard; once the trigger has gone by,
// the next plan is clean and the record is the one it was.
using TriggeredReplacement = WorkspaceTest;

TEST_F(TriggeredReplacement, UnderCreateBeforeDestroyKeepsTheRecord) {
  auto configure = [this](const std::string& trigger) {
    Configure("resource \"terraform_data\" \"trigger\" {\n  input = \"" + trigger + "\"\n}\n" +
              RecordBlock("r",
                          "hostname = \"t.zone.test\"\n  record_type = \"TXT\"\n"
                          "  content = \"v=1\"\n  lifecycle {\n    create_before_destroy = true\n"
                          "    replace_triggered_by = [terraform_data.trigger]\n  }\n"));
  };
  configure("1");
  ExpectApplied();
  const std::string first = ws.Resource("ruvo_dns_record.r")["id"];
  configure("2");
  ProcessResult triggered = Apply(ws);
  EXPECT_EQ(triggered.exitCode, 1) << Describe(triggered);
  EXPECT_NE(Unwrapped(triggered.err).find("Replace it without create_before_destroy"),
            std::string::npos)
      << triggered.err;
  ExpectNoChanges();
  EXPECT_EQ(ws.Resource("ruvo_dns_record.r")["id"], first);
  EXPECT_EQ(fake.RecordsOf("t.zone.test").size(), 1u);
}

}  // namespace
}  // namespace e2e
