// The provider's lines in Terraform's log: filed under the plugin's name at
// their own level, filtered by TF_LOG_PROVIDER or TF_LOG, carrying each
// service request and never the API key or a domain's token.
#include <cctype>
#include <sstream>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// Ends in the colon and space that Terraform puts before the message, so a level, this prefix and
// the start of a message join into one searchable string.
constexpr const char* kPrefix = "provider.terraform-provider-ruvo: ";
// Every domain token the fake service holds.
constexpr const char* kTokens[] = {"tok-zone", "tok-noaddr", "tok-other"};

// One resource and two data sources, so that a single apply produces create, data source read and
// zone lookup lines. None refers to another, so their lines may come in any order.
constexpr const char* kConfig = R"(
resource "ruvo_dns_record" "www" {
  hostname    = "www.zone.test"
  record_type = "A"
  content     = "192.0.2.20"
}
data "ruvo_domains" "all" {}
data "ruvo_domain" "zone" {
  hostname = "zone.test"
}
)";

// Whether one line of `log` holds every one of `parts` (fields come in no
// fixed order).
bool HasLine(const std::string& log, const std::vector<std::string>& parts) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // Parts are plain substrings: "path=/dns/1" also matches "path=/dns/1/record". A caller that
    // needs the value to end there adds the following space, as in "path=/dns ".
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Accepts a line such as "[DEBUG] provider.terraform-provider-ruvo: 2006/01/02 15:04:05 starting
// terraform-provider-ruvo version=". Only the shape of the timestamp is checked, not whether it is
// a real date.
bool HasStartupLine(const std::string& log) {
  const std::string head = std::string("[DEBUG] ") + kPrefix;
  const std::string_view tail = " starting terraform-provider-ruvo version=";
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(head);
    if (at == std::string::npos) continue;
    // A view into `line`, valid only until the next getline.
    const std::string_view rest = std::string_view(line).substr(at + head.size());
    const std::string_view form = "9999/99/99 99:99:99";
    // Makes sure that both the substr and the indexing below stay within `rest`; substr throws
    // when it starts past the end.
    if (rest.size() < form.size() + tail.size()) continue;
    bool matches = rest.substr(form.size(), tail.size()) == tail;
    for (size_t i = 0; matches && i < form.size(); ++i) {
      // A 9 in the form stands for any digit, and other characters must match exactly. The cast is
      // needed because isdigit is undefined for negative char values.
      matches = form[i] == '9' ? std::isdigit(static_cast<unsigned char>(rest[i])) != 0
                               : rest[i] == form[i];
    }
    if (matches) return true;
  }
  return false;
}

class Logging : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  // Runs an apply with `env` added, logging to a file; returns the run and
  // the log after checking that no secret is in either.
  std::pair<ProcessResult, std::string> ApplyLogged(Environment env,
                                                    const std::string& apiKey = kApiKey) {
    const std::string logPath = ws.dir() + "/provider.log";
    // Terraform appends to an existing log file, so a second call in the same test would otherwise
    // find the first run's lines. On the first call there is nothing to remove and the result is
    // ignored.
    std::remove(logPath.c_str());
    env["TF_LOG_PATH"] = logPath;
    ws.Write("main.tf", ProviderBlock(fake, apiKey) + kConfig);
    ProcessResult r = Apply(ws, env);
    std::string log = ReadFile(logPath);
    // With a wrong key, neither that key nor the default may appear. An empty log would pass these
    // checks too, so callers also look for lines that must be there. The exit code is left to
    // them, since some runs are meant to fail.
    for (const std::string& secret : {std::string(kApiKey), apiKey}) {
      EXPECT_EQ(log.find(secret), std::string::npos) << "key in the log";
      EXPECT_EQ((r.out + r.err).find(secret), std::string::npos) << "key in the output";
    }
    for (const char* token : kTokens) {
      EXPECT_EQ(log.find(token), std::string::npos) << token << " in the log";
      EXPECT_EQ((r.out + r.err).find(token), std::string::npos) << token << " in the output";
    }
    return {r, log};
  }

  FakeRuvo fake;
  Workspace ws;
};

TEST_F(Logging, DebugShowsEveryServiceRequestAndOperation) {
  auto [r, log] = ApplyLogged({{"TF_LOG_PROVIDER", "DEBUG"}});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  const std::string debug = std::string("[DEBUG] ") + kPrefix;
  // The entry point's own start-up line, unchanged, as Terraform files
  // plain text: "2006/01/02 15:04:05 starting ...".
  EXPECT_TRUE(HasStartupLine(log));
  // Each inner list describes one line. Fields whose value varies, such as duration_ms, are given
  // by name only.
  const std::vector<std::vector<std::string>> lines = {
      {debug + "Ruvo API request:", "method=GET", "path=/dns/getroot/www.zone.test", "status=200",
       "duration_ms=", "request_bytes=0", "response_bytes="},
      {debug + "Ruvo API request:", "method=POST", "path=/dns/1/record", "status=201",
       "tf_rpc=ApplyResourceChange", "tf_resource_type=ruvo_dns_record"},
      {debug + "Ruvo API request:", "method=GET", "path=/dns/1", "status=200",
       "tf_data_source_type=ruvo_domain"},
      {debug + "Ruvo API request:", "method=GET", "path=/dns ", "tf_data_source_type=ruvo_domains"},
      {debug + "Calling Create of ruvo_dns_record:", "@module=framework", "tf_req_id="},
      {debug + "Called Create of ruvo_dns_record:", "duration_ms=", "errors=0"},
      {debug + "Calling Read of ruvo_domains:"},
  };
  for (const auto& parts : lines) EXPECT_TRUE(HasLine(log, parts)) << parts[0] << " ...";
  EXPECT_EQ(log.find("[TRACE] " + std::string(kPrefix)), std::string::npos)
      << "TRACE lines at DEBUG";

  // The record is in state by now, so this apply refreshes it through ReadResource, a call the
  // first run had no reason to make.
  auto [refresh, refreshLog] = ApplyLogged({{"TF_LOG_PROVIDER", "DEBUG"}});
  ASSERT_EQ(refresh.exitCode, 0) << Describe(refresh);
  EXPECT_TRUE(
      HasLine(refreshLog, {debug + "Calling Read of ruvo_dns_record:", "tf_rpc=ReadResource"}));
  // The trailing slash asks for a read of a single record by its ID, not a list of the zone.
  EXPECT_TRUE(HasLine(refreshLog, {debug + "Ruvo API request:", "method=GET", "path=/dns/1/record/",
                                   "tf_rpc=ReadResource"}));
}

TEST_F(Logging, TraceAddsRedactedBodiesAndEveryProtocolCall) {
  // TF_LOG alone sets the provider's level too.
  auto [r, log] = ApplyLogged({{"TF_LOG", "TRACE"}});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  const std::string trace = std::string("[TRACE] ") + kPrefix;
  // The body is logged as a quoted field, so its own quotes appear with backslashes, and the raw
  // string literal matches those backslashes as they stand.
  EXPECT_TRUE(HasLine(
      log, {trace + "Ruvo API request body:", "path=/dns/1/record", R"(\"nodeName\":\"www\")"}));
  EXPECT_TRUE(HasLine(
      log, {trace + "Ruvo API response body:", "path=/dns/1", R"(\"token\":\"[REDACTED]\")"}));
  EXPECT_TRUE(
      HasLine(log, {trace + "Received PlanResourceChange:", "tf_resource_type=ruvo_dns_record"}));
  EXPECT_TRUE(HasLine(
      log, {trace + "Received ValidateDataResourceConfig:", "tf_data_source_type=ruvo_domain"}));
  EXPECT_TRUE(HasLine(log, {trace + "Served GetProviderSchema:", "duration_ms="}));
}

TEST_F(Logging, ErrorLevelCarriesOnlyTheDiagnostics) {
  const std::string wrongKey = "wrong-key-91c3";
  // ApplyLogged gets the wrong key both to configure the provider and to search for, so the
  // failing login must not leak it either.
  auto [r, log] = ApplyLogged({{"TF_LOG_PROVIDER", "ERROR"}}, wrongKey);
  ASSERT_NE(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(
      HasLine(log, {std::string("[ERROR] ") + kPrefix + "Response contains error diagnostic:",
                    "diagnostic_summary=\"Unable to resolve Ruvo domain from hostname "
                    "(authentication failed)\"",
                    "tf_rpc=ReadDataSource", "tf_data_source_type=ruvo_domain"}));
  // The [ERROR] line above shows that logging was on, so finding nothing here means the lower
  // levels were filtered out.
  for (const char* level : {"[TRACE] ", "[DEBUG] ", "[INFO] ", "[WARN] "}) {
    EXPECT_EQ(log.find(level + std::string(kPrefix)), std::string::npos) << level;
  }
}

// The service quoting the key back: Terraform shows the diagnostic as it is,
// but the provider's log lines carry the key redacted, at every level.
TEST_F(Logging, KeyQuotedByTheServiceIsRedactedInTheLog) {
  // The high count keeps the fault in force if the request is repeated, so the run cannot recover
  // and succeed.
  fake.Fault({{"method", "GET"},
              {"pathRegex", "^/dns/getroot/"},
              {"status", 500},
              {"count", 1000},
              {"contentType", "text/plain"},
              {"body", std::string("gateway refused key ") + kApiKey}});
  // ApplyLogged cannot be used here: it also searches the terminal output, where the quoted key is
  // expected to appear.
  const std::string logPath = ws.dir() + "/provider.log";
  ws.Write("main.tf", ProviderBlock(fake) + kConfig);
  ProcessResult r = Apply(ws, {{"TF_LOG_PROVIDER", "TRACE"}, {"TF_LOG_PATH", logPath}});
  ASSERT_NE(r.exitCode, 0) << Describe(r);
  const std::string log = ReadFile(logPath);
  EXPECT_EQ(log.find(kApiKey), std::string::npos);
  EXPECT_TRUE(HasLine(
      log, {"[ERROR] ", "Response contains error diagnostic:", "gateway refused key [REDACTED]"}));
  EXPECT_TRUE(HasLine(
      log, {"[TRACE] ", "Ruvo API response body:", "body=\"gateway refused key [REDACTED]\""}));
}

TEST_F(Logging, OffAddsNothingToTheTerminal) {
  ws.Write("main.tf", ProviderBlock(fake) + kConfig);
  ProcessResult r = Apply(ws);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  // Standard error is compared as a whole, so even one stray line from the plugin fails the test.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find("provider.terraform-provider-ruvo"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("@module"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace e2e
