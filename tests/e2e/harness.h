// The end-to-end harness: the fake Ruvo service, and a private Terraform
// workspace whose CLI configuration points `ruvo/ruvo` at our built binary.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/process.h"

namespace e2e {

inline constexpr const char* kApiKey = "test-key-4f9c2a";

// The fake service on 127.0.0.1 with its control endpoints.
class FakeRuvo {
 public:
  explicit FakeRuvo(std::vector<std::string> extraArgs = {});
  const std::string& url() const { return url_; }  // base URL for the provider
  int port() const { return port_; }

  nlohmann::json Control(const std::string& method, const std::string& path,
                         const nlohmann::json& body = nullptr) const;
  nlohmann::json Records() const { return Control("GET", "/_control/records"); }
  // How many requests with this method and exact path the service received.
  int Requests(const std::string& method, const std::string& path) const;
  // Requests that could change a record: anything but a read.
  int Writes() const;
  // The service's records whose host name is `hostname`.
  nlohmann::json RecordsOf(const std::string& hostname) const;
  nlohmann::json Log() const { return Control("GET", "/_control/log"); }
  void Fault(const nlohmann::json& fault) const { Control("POST", "/_control/fault", fault); }
  // Changes or makes a record through the service's own API, as another
  // client would behind Terraform's back; returns the service's answer.
  nlohmann::json UpdateRecord(int64_t domainID, int64_t recordID,
                              const nlohmann::json& payload) const;
  nlohmann::json CreateRecord(int64_t domainID, const nlohmann::json& payload) const;
  void Stop() { process_->Stop(); }

 private:
  nlohmann::json postRecord(const std::string& path, const nlohmann::json& payload) const;

  std::unique_ptr<Background> process_;
  int port_ = 0;
  std::string url_;
};

class Workspace {
 public:
  Workspace();
  ~Workspace();

  const std::string& dir() const { return dir_; }
  void Write(const std::string& name, const std::string& content) const;
  // Runs terraform with the given arguments; `extraEnv` adds to or
  // overrides the workspace's environment.
  // `interruptWhen`, `how`: see Run.
  ProcessResult Terraform(const std::vector<std::string>& args, const Environment& extraEnv = {},
                          const std::function<bool()>& interruptWhen = {},
                          Interruption how = Interruption::CtrlC) const;
  // `terraform show -json` of the current state.
  nlohmann::json State() const;
  // The attribute values of one resource address in the state, or null.
  nlohmann::json Resource(const std::string& address) const;

 private:
  std::string dir_;
  Environment env_;
};

// "<domain ID>/<record ID>" of every managed resource in the state.
std::set<std::string> StateRecordIDs(const Workspace& ws);
// The same of the service's records whose host names start with `hostPrefix`.
std::set<std::string> ServiceRecordIDs(const FakeRuvo& fake, const std::string& hostPrefix);

// The provider block pointing at the fake service.
std::string ProviderBlock(const FakeRuvo& fake, const std::string& apiKey = kApiKey);

// TXT records "<prefix>-<i>.<zone>" with content "v<i>-<generation>", as
// resources named "<prefix>-<i>".
std::string TXTRecords(int count, const std::string& generation,
                       const std::string& zone = "zone.test", const std::string& prefix = "f");

// Path patterns of fault rules: any domain's record list, and one record.
inline constexpr const char* kRecordPath = "^/dns/\\d+/record$";
inline constexpr const char* kOneRecordPath = "^/dns/\\d+/record/\\d+$";

// Fault rules for FakeRuvo::Fault: a gateway's HTML page in place of the
// service's answer, once; the service refusing the API key, every time.
inline constexpr const char* kHTMLPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";
nlohmann::json HTMLFault(const std::string& method, const std::string& path, int status);
nlohmann::json Unauthorized(const std::string& method, const std::string& path);

// Skips the test when terraform is not installed, unless CI is set, where
// a missing terraform fails it.
#define REQUIRE_TERRAFORM()                                                   \
  do {                                                                        \
    if (!::e2e::TerraformAvailable()) {                                       \
      if (std::getenv("CI") != nullptr) FAIL() << "terraform is not on PATH"; \
      GTEST_SKIP() << "terraform is not on PATH";                             \
    }                                                                         \
  } while (0)

bool TerraformAvailable();
std::string TerraformPath();

// A resource block of type ruvo_dns_record.
std::string RecordBlock(const std::string& name, const std::string& attributes);

// Output of a run, for failure messages.
std::string Describe(const ProcessResult& r);

}  // namespace e2e

namespace e2e {

// Common terraform commands, non-interactive and without colour.
ProcessResult Apply(const Workspace& ws, const Environment& env = {});
ProcessResult Destroy(const Workspace& ws, const Environment& env = {});
// Exit code of `plan -detailed-exitcode`: 0 no changes, 2 changes, 1 error.
ProcessResult Plan(const Workspace& ws, const Environment& env = {});
// Terraform's error output with its line wrapping undone.
std::string Unwrapped(const std::string& text);

// A test against the fake service in a private workspace whose main.tf is
// the provider block and the resources given to Configure.
class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  void Configure(const std::string& resources) const {
    ws.Write("main.tf", ProviderBlock(fake) + resources);
  }
  // Applies, expecting success.
  ProcessResult ExpectApplied() const {
    ProcessResult r = Apply(ws);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    return r;
  }
  // Plans, expecting no changes.
  void ExpectNoChanges() const {
    ProcessResult r = Plan(ws);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
  }

  FakeRuvo fake;
  Workspace ws;
};

}  // namespace e2e
