// Where the API key may go: only to the configured endpoint, only over
// HTTP(S), and nowhere while the endpoint is not known yet. Every request
// that would leave for any other host is caught by a local listener that
// stands in as the HTTP(S) proxy, so nothing reaches the network.
#include "tests/e2e/harness.h"
#include "tests/silent_listener.h"

namespace e2e {
namespace {

// Every HTTP client in a run (curl in the provider, Go in Terraform) sends
// whatever is not for 127.0.0.1 to `proxy`.
Environment ProxiedThrough(const testsupport::SilentListener& proxy) {
  const std::string url = proxy.url();
  return {{"http_proxy", url},      {"https_proxy", url}, {"HTTPS_PROXY", url},
          {"all_proxy", url},       {"ALL_PROXY", url},   {"no_proxy", "127.0.0.1"},
          {"NO_PROXY", "127.0.0.1"}};
}

constexpr const char* kHeader =
    "terraform {\n  required_providers {\n    ruvo = { source = \"ruvo/ruvo\" }\n  }\n}\n";

std::string Provider(const std::string& baseURL) {
  return std::string(kHeader) + "provider \"ruvo\" {\n  api_key  = \"" + kApiKey +
         "\"\n  base_url = " + baseURL + "\n}\n";
}

const char kRecord[] =
    "resource \"ruvo_dns_record\" \"www\" {\n  hostname = \"late.zone.test\"\n"
    "  record_type = \"TXT\"\n  content = \"v1\"\n}\n";
const char kDomains[] = "data \"ruvo_domains\" \"all\" {}\n";

class Endpoint : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  ProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.end(), {"-no-color", "-input=false"});
    return ws.Terraform(args, ProxiedThrough(proxy));
  }
  int ServiceRequests() const {
    int count = 0;
    for (const auto& entry : fake.Log())
      count += entry["path"].get<std::string>().rfind("/dns", 0) == 0;
    return count;
  }
  void ExpectFailureOn(const ProcessResult& r, const std::string& summary,
                       const std::string& detail) const {
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    const std::string err = Unwrapped(r.err);
    EXPECT_NE(err.find("Error: " + summary), std::string::npos) << err;
    EXPECT_NE(err.find(detail), std::string::npos) << err;
  }

  FakeRuvo fake;
  Workspace ws;
  testsupport::SilentListener proxy;
};

TEST_F(Endpoint, TheListenerSeesWhatWouldLeave) {
  // Without base_url the provider talks to its default endpoint: the
  // listener receives it, which shows that it would see any leak below.
  ws.Write("main.tf", std::string(kHeader) + "provider \"ruvo\" {\n  api_key = \"" + kApiKey +
                          "\"\n}\n" + kDomains);
  ProcessResult r = Run({"plan"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  const std::vector<std::string> lines = proxy.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "CONNECT api.ruvo.com:443 HTTP/1.1");
}

// base_url comes from a resource that the same apply creates: while the
// plan cannot know it, no request goes anywhere.
TEST_F(Endpoint, UnknownBaseURLSendsNothingUntilApply) {
  const std::string endpoint =
      "resource \"terraform_data\" \"endpoint\" {\n  input = \"" + fake.url() + "\"\n}\n";
  const std::string unknownURL = Provider("terraform_data.endpoint.output") + endpoint;
  const std::string notKnown = "Ruvo provider configuration not known until apply";
  const std::string howTo =
      "The provider's base_url comes from a value that Terraform knows only after it has applied "
      "what it depends on, so the provider cannot reach Ruvo during this plan and sends it "
      "nothing. Apply that first, for example with \"terraform apply -target=<address of the "
      "resource it comes from>\"";

  // A create needs nothing from the service to plan.
  ws.Write("main.tf", unknownURL + kRecord);
  ProcessResult createPlan = Run({"plan", "-detailed-exitcode"});
  EXPECT_EQ(createPlan.exitCode, 2) << Describe(createPlan);

  // A data source does: the plan fails on base_url.
  ws.Write("main.tf", unknownURL + kRecord + kDomains);
  ExpectFailureOn(Run({"plan"}), notKnown, howTo);

  // As the message says: the endpoint first, then everything.
  ProcessResult targeted = Run({"apply", "-auto-approve", "-target=terraform_data.endpoint"});
  ASSERT_EQ(targeted.exitCode, 0) << Describe(targeted);
  EXPECT_EQ(ServiceRequests(), 0);
  ProcessResult applied = Run({"apply", "-auto-approve"});
  ASSERT_EQ(applied.exitCode, 0) << Describe(applied);
  EXPECT_EQ(fake.RecordsOf("late.zone.test").size(), 1u);

  // The endpoint's resource is replaced: its output, and so base_url, is
  // unknown again, and the refresh of the record must not guess.
  fake.Control("POST", "/_control/reset-log");
  ws.Write("main.tf", Provider("terraform_data.endpoint.output") +
                          "resource \"terraform_data\" \"endpoint\" {\n  input = \"" + fake.url() +
                          "/\"\n}\n" + kRecord);
  ExpectFailureOn(Run({"plan"}), notKnown, howTo);
  EXPECT_EQ(ServiceRequests(), 0);

  // Import reads the record through the same client.
  ProcessResult imported = Run({"import", "ruvo_dns_record.other", "1/1000"});
  EXPECT_NE(imported.exitCode, 0) << Describe(imported);
  EXPECT_EQ(ServiceRequests(), 0);
  EXPECT_EQ(proxy.Lines(), std::vector<std::string>{}) << "a request left for another host";
}

TEST_F(Endpoint, OnlyHTTPAndHTTPSBaseURLsAreUsed) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(fake.port());
  const std::string refused = "Invalid Ruvo base URL";
  struct Case {
    std::string baseURL;
    std::string detail;  // empty: accepted
  };
  const Case cases[] = {
      {"file:///etc/passwd",
       "base_url \"file:///etc/passwd\" is not an http:// or https:// URL (scheme \"file\")."},
      {hostPort, "base_url \"" + hostPort + "\" is not an http:// or https:// URL (no scheme)."},
      {"api.ruvo.com/v2",
       "base_url \"api.ruvo.com/v2\" is not an http:// or https:// URL (no scheme)."},
      {"ftp://" + hostPort,
       "base_url \"ftp://" + hostPort + "\" is not an http:// or https:// URL (scheme \"ftp\")."},
      // Every request appends its path to the base URL: after a query or a
      // fragment it would go nowhere the service knows.
      {"http://" + hostPort + "?x=1",
       "base_url \"http://" + hostPort +
           "?x=1\" is not a valid base URL: it has a query "
           "(\"?...\"), and every request appends its path to the base URL."},
      {"http://" + hostPort + "#top",
       "base_url \"http://" + hostPort +
           "#top\" is not a valid base URL: it has a fragment "
           "(\"#...\"), and every request appends its path to the base URL."},
      {"HTTP://" + hostPort, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseURL);
    fake.Control("POST", "/_control/reset-log");
    ws.Write("main.tf", Provider("\"" + c.baseURL + "\"") + kDomains);
    ProcessResult r = Run({"plan"});
    if (c.detail.empty()) {
      EXPECT_EQ(r.exitCode, 0) << Describe(r);
      EXPECT_EQ(fake.Requests("GET", "/dns"), 1);
      continue;
    }
    ExpectFailureOn(r, refused, c.detail);
    EXPECT_EQ(Unwrapped(r.err).find("root:"), std::string::npos) << "a local file was read";
    EXPECT_EQ(ServiceRequests(), 0);
  }
  EXPECT_EQ(proxy.Lines(), std::vector<std::string>{});
}

TEST_F(Endpoint, PlainHTTPToAnotherHostIsWarnedAbout) {
  ws.Write("main.tf", Provider("\"http://ruvo.example.invalid/v2\"") + kRecord);
  ProcessResult r = Run({"plan", "-detailed-exitcode"});
  EXPECT_EQ(r.exitCode, 2) << Describe(r);
  const std::string out = Unwrapped(r.out + r.err);
  EXPECT_NE(out.find("Warning: Unencrypted Ruvo base URL"), std::string::npos) << out;
  EXPECT_NE(out.find("the API key and every record travel unencrypted"), std::string::npos) << out;

  ws.Write("main.tf", ProviderBlock(fake) + kRecord);  // http://127.0.0.1: no warning
  ProcessResult local = Run({"plan", "-detailed-exitcode"});
  EXPECT_EQ(local.exitCode, 2) << Describe(local);
  EXPECT_EQ((local.out + local.err).find("Unencrypted"), std::string::npos) << Describe(local);
}

}  // namespace
}  // namespace e2e
