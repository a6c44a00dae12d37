// The provider functions with real Terraform: record_id in an import
// block's id, parse_record_id on a record's ID, and a bad argument refused
// at plan with import's words, on the argument it is about.
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

class Functions : public WorkspaceTest {
 protected:
  // Reads the outputs saved in the state, so an apply has to come first. EXPECT is used because
  // ASSERT does not compile in a function that returns a value.
  json Outputs() const {
    ProcessResult r = ws.Terraform({"output", "-json"});
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    return json::parse(r.out);
  }
};

// The resource block repeats what the service already holds for record 100, so the import has
// nothing to change afterwards.
TEST_F(Functions, RecordIDImportsARecordAndParseRecordIDSplitsItsID) {
  Configure(R"(
import {
  to = ruvo_dns_record.www
  id = provider::ruvo::record_id(1, 100)
}
resource "ruvo_dns_record" "www" {
  hostname    = "www.zone.test"
  record_type = "A"
  content     = "192.0.2.10"
  ttl         = 300
}
output "parts" { value = provider::ruvo::parse_record_id(ruvo_dns_record.www.id) }
output "lenient" { value = provider::ruvo::parse_record_id(" 012/+345 ") }
)");
  // Without -detailed-exitcode a plan exits 0 even when changes are pending, so the summary line
  // is what shows a pure import.
  ProcessResult plan = ws.Terraform({"plan", "-no-color", "-input=false"});
  ASSERT_EQ(plan.exitCode, 0) << Describe(plan);
  EXPECT_NE(plan.out.find("1 to import, 0 to add, 0 to change, 0 to destroy"), std::string::npos)
      << plan.out;
  ExpectApplied();
  EXPECT_EQ(ws.Resource("ruvo_dns_record.www")["id"], "1/100");
  const json out = Outputs();
  EXPECT_EQ(out["parts"]["value"], (json{{"domain_id", 1}, {"record_id", 100}}));
  // Outer spaces, a leading zero and a plus sign are accepted. "012" is read as decimal 12, not as
  // octal, which would give 10.
  EXPECT_EQ(out["lenient"]["value"], (json{{"domain_id", 12}, {"record_id", 345}}));
  ExpectNoChanges();
}

TEST_F(Functions, ABadArgumentFailsThePlanOnThatArgument) {
  struct Case {
    std::string call;
    std::string message;
  };
  // The ID in a message is quoted as the caller gave it, spaces included, while 1.5 is refused
  // before any ID is put together.
  const Case cases[] = {
      {"provider::ruvo::record_id(0, 5)",
       R"(Invalid value for "domain_id" parameter: invalid domain_id in ID "0/5".)"},
      {"provider::ruvo::record_id(12, -5)",
       R"(Invalid value for "record_id" parameter: invalid record_id in ID "12/-5".)"},
      {"provider::ruvo::record_id(1.5, 5)",
       R"(Invalid value for "domain_id" parameter: a number with a fractional part cannot be used as an integer.)"},
      {"provider::ruvo::parse_record_id(\" 12/x \")",
       R"(Invalid value for "id" parameter: invalid record_id in ID " 12/x ".)"},
      {"provider::ruvo::parse_record_id(\"12/345/\")",
       R"(Invalid value for "id" parameter: expected import ID in domain_id/record_id format.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Replaces main.tf, so each plan sees one call only.
    Configure("output \"v\" { value = " + c.call + " }\n");
    ProcessResult plan = ws.Terraform({"plan", "-no-color", "-input=false"});
    EXPECT_EQ(plan.exitCode, 1) << Describe(plan);
    EXPECT_NE(Unwrapped(plan.err).find(c.message), std::string::npos) << plan.err;
  }
}

}  // namespace
}  // namespace e2e
