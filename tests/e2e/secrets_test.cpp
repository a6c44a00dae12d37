// The API key never leaves the provider block and the request header: not in
// Terraform's output, not in its trace log (which carries the provider's own
// standard error), not in the state, and not echoed when it is wrong.
#include <filesystem>
#include <regex>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

std::string ProviderBlockWithoutKey(const FakeRuvo& fake) {
  return "terraform {\n  required_providers {\n    ruvo = { source = \"ruvo/ruvo\" }\n  }\n}\n"
         "provider \"ruvo\" {\n  base_url = \"" +
         fake.url() + "\"\n}\n";
}

// Resources and data sources that between them call every endpoint,
// including the dynamic record's second attempt.
constexpr const char* kEveryEndpoint = R"(
resource "ruvo_dns_record" "static" {
  hostname    = "s.zone.test"
  record_type = "A"
  content     = "192.0.2.50"
}
resource "ruvo_dns_record" "dynamic" {
  hostname    = "d.zone.test"
  record_type = "A"
}
resource "ruvo_dns_record" "text" {
  hostname    = "t.zone.test"
  record_type = "TXT"
  content     = "hello"
}
data "ruvo_domains" "all" {}
data "ruvo_domain" "zone" {
  hostname = "zone.test"
}
data "ruvo_dns_records" "zone" {
  hostname   = "zone.test"
  depends_on = [ruvo_dns_record.static]
}
)";

class Secrets : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TERRAFORM();
    env = {{"TF_LOG", "trace"}, {"TF_LOG_PATH", ws.dir() + "/trace.log"}};
  }

  // Runs terraform and checks that `secret` is in neither its output nor
  // its log so far; returns the run.
  ProcessResult RunWithoutLeaking(const std::vector<std::string>& args, const std::string& secret) {
    ProcessResult r = ws.Terraform(args, env);
    EXPECT_EQ(r.out.find(secret), std::string::npos) << "stdout of " << args[0] << ":\n" << r.out;
    EXPECT_EQ(r.err.find(secret), std::string::npos) << "stderr of " << args[0] << ":\n" << r.err;
    const std::string log = ReadFile(ws.dir() + "/trace.log");
    EXPECT_EQ(log.find(secret), std::string::npos) << "trace log after " << args[0];
    return r;
  }

  void ExpectNotInStateFiles(const std::string& secret) const {
    for (const auto& entry : std::filesystem::directory_iterator(ws.dir())) {
      const std::string name = entry.path().filename();
      if (name.rfind("terraform.tfstate", 0) != 0) continue;
      EXPECT_EQ(ReadFile(entry.path()).find(secret), std::string::npos) << name;
    }
  }

  FakeRuvo fake;
  Workspace ws;
  Environment env;
};

TEST_F(Secrets, KeyIsNeverWrittenOutInAFullLifecycle) {
  struct Source {
    std::string name;
    bool fromEnvironment;
  };
  for (const Source& source : {Source{"provider block", false}, Source{"RUVO_API_KEY", true}}) {
    SCOPED_TRACE(source.name);
    std::filesystem::remove(ws.dir() + "/trace.log");
    if (source.fromEnvironment) {
      env["RUVO_API_KEY"] = kApiKey;
      ws.Write("main.tf", ProviderBlockWithoutKey(fake) + kEveryEndpoint);
    } else {
      env.erase("RUVO_API_KEY");
      ws.Write("main.tf", ProviderBlock(fake) + kEveryEndpoint);
    }

    const std::vector<std::vector<std::string>> runs = {
        {"apply", "-auto-approve", "-no-color", "-input=false"},
        {"plan", "-detailed-exitcode", "-no-color", "-input=false"},
        {"apply", "-refresh-only", "-auto-approve", "-no-color", "-input=false"},
        {"show", "-json"},
        {"destroy", "-auto-approve", "-no-color", "-input=false"},
    };
    for (const auto& args : runs) {
      ProcessResult r = RunWithoutLeaking(args, kApiKey);
      EXPECT_EQ(r.exitCode, 0) << Describe(r);
      ExpectNotInStateFiles(kApiKey);
    }
    // The log holds the provider's own lines and the service traffic, so
    // the check above had something to look at.
    const std::string log = ReadFile(ws.dir() + "/trace.log");
    EXPECT_NE(log.find("starting terraform-provider-ruvo"), std::string::npos);
    EXPECT_NE(log.find("ApplyResourceChange"), std::string::npos);
    EXPECT_GT(fake.Requests("POST", "/dns/1/record"), 0);
  }
}

TEST_F(Secrets, RefusedKeysAreNotEchoed) {
  struct Case {
    std::string name;
    std::string hclKey;  // as written in the provider block
    std::string secret;  // what must not appear
    std::string summary;
  };
  const Case cases[] = {
      {"wrong key", "wrong-key-7d1e99", "wrong-key-7d1e99",
       "Unable to resolve Ruvo domain from hostname (authentication failed)"},
      {"key with a line break", "first-half-5b2a\\nsecond-half-c3d4", "second-half-c3d4",
       "Unable to resolve Ruvo domain from hostname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws.Write("main.tf", ProviderBlock(fake, c.hclKey) + R"(
resource "ruvo_dns_record" "r" {
  hostname    = "w.zone.test"
  record_type = "TXT"
  content     = "x"
}
)");
    ProcessResult r =
        RunWithoutLeaking({"apply", "-auto-approve", "-no-color", "-input=false"}, c.secret);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(Unwrapped(r.err).find(c.summary), std::string::npos) << Describe(r);
    EXPECT_EQ(r.err.find("first-half-5b2a"), std::string::npos);
    ExpectNotInStateFiles(c.secret);
  }
}

// A password in base_url is refused before any request, and never shown:
// not in the error, not in the log, and never sent as Basic auth.
TEST_F(Secrets, APasswordInTheBaseURLIsRefusedAndNeverShownOrSent) {
  const std::string records = TXTRecords(2, "1");
  ws.Write("main.tf", ProviderBlock(fake) + records);
  ASSERT_EQ(
      RunWithoutLeaking({"apply", "-auto-approve", "-no-color", "-input=false"}, "s3cret").exitCode,
      0);

  std::string withPassword = ProviderBlock(fake);
  const std::string scheme = "http://";
  withPassword.insert(withPassword.find(scheme) + scheme.size(), "user:s3cret@");
  ws.Write("main.tf", withPassword + records);
  fake.Control("POST", "/_control/reset-log");
  for (const char* command : {"plan", "apply"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, "-no-color", "-input=false"};
    if (std::string(command) == "apply") args.push_back("-auto-approve");
    ProcessResult r = ws.Terraform(args, env);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    // Terraform quotes the configuration's own line ("  8:   base_url = ...");
    // nothing else may hold the password.
    const std::string shown =
        std::regex_replace(r.err, std::regex(R"((^|\n) *[0-9]+: [^\n]*)"), "");
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(ws.dir() + "/trace.log").find("s3cret"), std::string::npos) << "trace log";
    const std::string err = Unwrapped(shown);
    EXPECT_NE(err.find("Error: Invalid Ruvo base URL"), std::string::npos) << err;
    EXPECT_NE(err.find("base_url \"http://[REDACTED]@127.0.0.1:"), std::string::npos) << err;
    EXPECT_NE(err.find("holds a user name or password before its host"), std::string::npos) << err;
    EXPECT_NE(r.err.find(":   base_url = "), std::string::npos) << "not on base_url: " << r.err;
  }
  EXPECT_EQ(fake.Log().size(), 0u) << "a request went out: " << fake.Log().dump();

  // Without the credentials all is as it was.
  ws.Write("main.tf", ProviderBlock(fake) + records);
  ProcessResult clean = Plan(ws);
  EXPECT_EQ(clean.exitCode, 0) << Describe(clean);
  EXPECT_EQ(StateRecordIDs(ws), ServiceRecordIDs(fake, "f-"));
  EXPECT_EQ(StateRecordIDs(ws).size(), 2u);
  for (const auto& entry : fake.Log()) EXPECT_FALSE(entry["headers"].contains("authorization"));
}

}  // namespace
}  // namespace e2e
