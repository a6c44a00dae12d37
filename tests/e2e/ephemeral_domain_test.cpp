// The ephemeral ruvo_domain with real Terraform: a domain's token, read at
// each run, configures a second, aliased provider (a second service whose
// API key is that token), whose data source feeds a record it manages. The
// token must reach that provider and nothing else: no file of the working
// directory (state, plan file, lock file, the trace log) and no output.
#include <filesystem>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToken = "dyn-token-5e27a9c18b";

// The home domain whose token the ephemeral resource reads.
nlohmann::json HomeDomain() {
  return {{"id", 7},
          {"name", "home.test"},
          {"unicodeName", "home.test"},
          {"token", kToken},
          {"state", "active"},
          {"group", "home"},
          {"ttl", 60},
          {"ipv4", true},
          {"ipv4Address", "192.0.2.7"},
          {"createdOn", "2024-01-01T00:00:00Z"},
          {"updatedOn", "2024-01-01T00:00:00Z"}};
}

std::string Configuration(const FakeRuvo& account, const FakeRuvo& home, int ttl) {
  return ProviderBlock(account) + R"(
ephemeral "ruvo_domain" "home" {
  hostname = "router.home.test"
}

provider "ruvo" {
  alias    = "home"
  api_key  = ephemeral.ruvo_domain.home.token
  base_url = ")" +
         home.url() + R"("
}

data "ruvo_domain" "zone" {
  provider = ruvo.home
  hostname = "zone.test"
}

resource "ruvo_dns_record" "router" {
  provider    = ruvo.home
  hostname    = "router.zone.test"
  record_type = "A"
  content     = data.ruvo_domain.zone.domain.ipv4_address
  ttl         = )" +
         std::to_string(ttl) + R"(
}
)";
}

class EphemeralDomain : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TERRAFORM();
    account.Control(
        "POST", "/_control/seed",
        {{"domains", nlohmann::json::array({HomeDomain()})}, {"records", nlohmann::json::array()}});
    // Installed into a mirror, so that init writes a lock file to look in.
    const std::string cliConfig = ws.dir() + "/install.tfrc";
    ProcessResult installed =
        e2e::Run({std::string(SOURCE_DIR) + "/scripts/install-local.sh", "--plugin-dir",
                  ws.dir() + "/mirror", "--cli-config", cliConfig, PROVIDER_BINARY},
                 ws.dir(), {{"PATH", "/usr/bin:/bin"}, {"HOME", ws.dir() + "/home"}});
    ASSERT_EQ(installed.exitCode, 0) << Describe(installed);
    env = {{"TF_CLI_CONFIG_FILE", cliConfig},
           {"TF_LOG", "trace"},
           {"TF_LOG_PATH", ws.dir() + "/trace.log"}};
  }

  // Runs terraform, expecting success, and checks that the token is in
  // neither its output nor any file of the working directory.
  ProcessResult RunClean(const std::vector<std::string>& args) {
    ProcessResult r = ws.Terraform(args, env);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(r.out.find(kToken), std::string::npos) << args[0] << " stdout:\n" << r.out;
    EXPECT_EQ(r.err.find(kToken), std::string::npos) << args[0] << " stderr:\n" << r.err;
    for (const auto& entry : fs::recursive_directory_iterator(ws.dir())) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(ReadFile(entry.path()).find(kToken), std::string::npos)
          << "after " << args[0] << ": " << entry.path();
    }
    return r;
  }

  FakeRuvo account;
  FakeRuvo home{{"--api-key", kToken}};
  Workspace ws;
  Environment env;
};

TEST_F(EphemeralDomain, ItsTokenConfiguresAProviderAndIsWrittenNowhere) {
  ws.Write("main.tf", Configuration(account, home, 300));
  RunClean({"init", "-no-color", "-input=false"});
  ASSERT_TRUE(fs::exists(ws.dir() + "/.terraform.lock.hcl"));

  const ProcessResult plan = RunClean({"plan", "-no-color", "-input=false", "-out=tfplan"});
  EXPECT_NE(plan.out.find("ephemeral.ruvo_domain.home: Opening..."), std::string::npos) << plan.out;
  EXPECT_NE(plan.out.find("content     = \"192.0.2.1\""), std::string::npos)
      << "the home service's data source fed the plan:\n"
      << plan.out;
  RunClean({"show", "-no-color", "tfplan"});
  RunClean({"show", "-json", "tfplan"});
  const ProcessResult applied = RunClean({"apply", "-no-color", "-input=false", "tfplan"});
  EXPECT_NE(applied.out.find("ephemeral.ruvo_domain.home: Closing complete"), std::string::npos)
      << applied.out;
  nlohmann::json created = home.RecordsOf("router.zone.test");
  ASSERT_EQ(created.size(), 1u) << "the record went to the service the token opens";
  EXPECT_EQ(created[0]["ttl"], 300);
  EXPECT_TRUE(account.RecordsOf("router.zone.test").empty());

  ws.Write("main.tf", Configuration(account, home, 600));
  RunClean({"apply", "-auto-approve", "-no-color", "-input=false"});
  created = home.RecordsOf("router.zone.test");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0]["ttl"], 600);

  const ProcessResult clean =
      ws.Terraform({"plan", "-detailed-exitcode", "-no-color", "-input=false"}, env);
  EXPECT_EQ(clean.exitCode, 0) << Describe(clean);
  RunClean({"show", "-json"});
  RunClean({"destroy", "-auto-approve", "-no-color", "-input=false"});
  EXPECT_TRUE(home.RecordsOf("router.zone.test").empty());

  // Each run opened the domain anew: the account was asked for it every time.
  EXPECT_GE(account.Requests("GET", "/dns/7"), 5);
  EXPECT_NE(ReadFile(ws.dir() + "/trace.log").find("OpenEphemeralResource"), std::string::npos)
      << "the trace log the checks looked at holds the calls";
}

}  // namespace
}  // namespace e2e
