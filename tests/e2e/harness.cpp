/*
 * Gives the end-to-end tests a fake service process, a private Terraform directory, and the
 * configuration and fault rules to feed them. FakeRuvo starts the service, learns its port from
 * the first line it prints and then talks to it over HTTP. Workspace writes files into a temporary
 * directory and runs Terraform there with its own environment. The two meet in main.tf, where
 * ProviderBlock writes the service's URL, so the service must be up before the configuration is
 * written. The ID helpers turn both sides into the same kind of string for comparison.
 */
#include "tests/e2e/harness.h"

#include <httplib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

// Returns the first executable named terraform, in PATH order, or an empty string if there is
// none. Empty PATH entries, as in "/bin::/usr/bin", are skipped.
std::string TerraformPath() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path candidate = fs::path(dir) / "terraform";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool TerraformAvailable() { return !TerraformPath().empty(); }

// Port 0 lets the system pick a free port, so several services can run at once. `extraArgs` come
// last, after the defaults they may repeat.
FakeRuvo::FakeRuvo(std::vector<std::string> extraArgs) {
  std::vector<std::string> argv = {FAKE_RUVO_BINARY, "--port", "0", "--api-key", kApiKey};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  process_ = std::make_unique<Background>(argv, CurrentEnvironment());
  const std::string& line = process_->firstLine();
  // The port is what follows the last colon: a line ending in ":40123" gives 40123. An earlier
  // colon, as in "http:", does no harm.
  auto colon = line.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("fake-ruvo did not start: " + line);
  port_ = std::stoi(line.substr(colon + 1));
  url_ = "http://127.0.0.1:" + std::to_string(port_);
}

// Any method other than "GET" is sent as a POST. Only a request without an answer throws; an HTTP
// error status does not.
nlohmann::json FakeRuvo::Control(const std::string& method, const std::string& path,
                                 const nlohmann::json& body) const {
  httplib::Client client("127.0.0.1", port_);
  httplib::Result res =
      method == "GET"
          ? client.Get(path.c_str())
          : client.Post(path.c_str(), body.is_null() ? "" : body.dump(), "application/json");
  if (!res) throw std::runtime_error("control request failed: " + path);
  if (res->body.empty()) return nullptr;
  // With exceptions off, a body that is not JSON comes back as a discarded value.
  return nlohmann::json::parse(res->body, nullptr, false);
}

nlohmann::json FakeRuvo::UpdateRecord(int64_t domainID, int64_t recordID,
                                      const nlohmann::json& payload) const {
  return postRecord("/dns/" + std::to_string(domainID) + "/record/" + std::to_string(recordID),
                    payload);
}

nlohmann::json FakeRuvo::CreateRecord(int64_t domainID, const nlohmann::json& payload) const {
  return postRecord("/dns/" + std::to_string(domainID) + "/record", payload);
}

// Goes through the service's own API and so carries the key, which control requests leave out.
nlohmann::json FakeRuvo::postRecord(const std::string& path, const nlohmann::json& payload) const {
  httplib::Client client("127.0.0.1", port_);
  httplib::Result res =
      client.Post(path.c_str(), {{"API-Key", kApiKey}}, payload.dump(), "application/json");
  if (!res) throw std::runtime_error("record request failed: " + path);
  return nlohmann::json::parse(res->body, nullptr, false);
}

int FakeRuvo::Requests(const std::string& method, const std::string& path) const {
  int count = 0;
  for (const auto& entry : Log()) {
    if (entry["method"] == method && entry["path"] == path) ++count;
  }
  return count;
}

int FakeRuvo::Writes() const {
  int writes = 0;
  for (const auto& entry : Log()) writes += entry["method"] != "GET";
  return writes;
}

// Returns an empty array when nothing matches, so a caller that takes [0] must know the record
// exists.
nlohmann::json FakeRuvo::RecordsOf(const std::string& hostname) const {
  nlohmann::json matching = nlohmann::json::array();
  for (const auto& record : Records()) {
    if (record["hostname"] == hostname) matching.push_back(record);
  }
  return matching;
}

Workspace::Workspace() {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/ruvo-e2e-XXXXXX";
  dir_ = mkdtemp(pattern);
  fs::create_directories(dir_ + "/home");
  // dev_overrides takes the directory that holds the provider binary, not the binary's own path,
  // and lets Terraform run without an init.
  const std::string providerDir = fs::path(PROVIDER_BINARY).parent_path();
  Write(".terraformrc", "provider_installation {\n  dev_overrides {\n    \"ruvo/ruvo\" = \"" +
                            providerDir + "\"\n  }\n  direct {}\n}\n");
  // The private HOME and CLI file keep the user's own Terraform settings out of the tests, and
  // CHECKPOINT_DISABLE stops the version check.
  env_ = {
      {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
      {"HOME", dir_ + "/home"},
      {"TF_CLI_CONFIG_FILE", dir_ + "/.terraformrc"},
      {"CHECKPOINT_DISABLE", "1"},
      {"TF_IN_AUTOMATION", "1"},
  };
}

Workspace::~Workspace() {
  // Setting E2E_KEEP to any value, even an empty one, keeps the directory for a look afterwards.
  if (std::getenv("E2E_KEEP") == nullptr) fs::remove_all(dir_);
}

void Workspace::Write(const std::string& name, const std::string& content) const {
  std::ofstream(dir_ + "/" + name) << content;
}

ProcessResult Workspace::Terraform(const std::vector<std::string>& args,
                                   const Environment& extraEnv,
                                   const std::function<bool()>& interruptWhen,
                                   Interruption how) const {
  std::vector<std::string> argv = {TerraformPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  Environment env = env_;
  for (const auto& [k, v] : extraEnv) env[k] = v;
  return Run(argv, dir_, env, 300, interruptWhen, how);
}

nlohmann::json Workspace::State() const {
  ProcessResult r = Terraform({"show", "-json", "-no-color"});
  if (r.exitCode != 0) throw std::runtime_error("terraform show failed: " + r.err);
  return nlohmann::json::parse(r.out);
}

nlohmann::json Workspace::Resource(const std::string& address) const {
  nlohmann::json state = State();
  // `state` is not const on purpose: its operator[] gives null for a missing key, so an empty
  // state ends at the is_array check. On a const object a missing key is undefined behaviour.
  const auto& resources = state["values"]["root_module"]["resources"];
  if (!resources.is_array()) return nullptr;
  for (const auto& resource : resources) {
    if (resource["address"] == address) return resource["values"];
  }
  return nullptr;
}

std::set<std::string> StateRecordIDs(const Workspace& ws) {
  std::set<std::string> ids;
  // Copied, because a reference into the temporary that State() returns would dangle.
  const nlohmann::json resources = ws.State()["values"]["root_module"]["resources"];
  if (!resources.is_array()) return ids;
  for (const auto& resource : resources) {
    // Data sources are listed here too, with another mode, and must not count as records.
    if (resource["mode"] == "managed") ids.insert(resource["values"]["id"].get<std::string>());
  }
  return ids;
}

std::set<std::string> ServiceRecordIDs(const FakeRuvo& fake, const std::string& hostPrefix) {
  std::set<std::string> ids;
  for (const auto& record : fake.Records()) {
    if (record["hostname"].get<std::string>().rfind(hostPrefix, 0) != 0) continue;
    ids.insert(std::to_string(record["domainId"].get<int64_t>()) + "/" +
               std::to_string(record["id"].get<int64_t>()));
  }
  return ids;
}

std::string ProviderBlock(const FakeRuvo& fake, const std::string& apiKey) {
  return "terraform {\n  required_providers {\n    ruvo = { source = \"ruvo/ruvo\" }\n  }\n}\n"
         "provider \"ruvo\" {\n  api_key  = \"" +
         apiKey + "\"\n  base_url = \"" + fake.url() + "\"\n}\n";
}

// TXTRecords(2, "1") gives f-0.zone.test with "v0-1" and f-1.zone.test with "v1-1". A new
// generation changes the content but not the resource names, so Terraform sees updates, not new
// records.
std::string TXTRecords(int count, const std::string& generation, const std::string& zone,
                       const std::string& prefix) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + "-" + std::to_string(i);
    out += "resource \"ruvo_dns_record\" \"" + name + "\" {\n  hostname = \"" + name + "." + zone +
           "\"\n  record_type = \"TXT\"\n  content = \"v" + std::to_string(i) + "-" + generation +
           "\"\n}\n";
  }
  return out;
}

nlohmann::json HTMLFault(const std::string& method, const std::string& path, int status) {
  return {{"method", method},
          {"pathRegex", path},
          {"status", status},
          {"body", kHTMLPage},
          {"contentType", "text/html"}};
}

// Unlike HTMLFault's page, the body is the service's JSON error envelope, from which the expected
// "ruvo API error 401 (Unauthorized)" text takes its type and message.
nlohmann::json Unauthorized(const std::string& method, const std::string& path) {
  return {
      {"method", method},
      {"pathRegex", path},
      {"status", 401},
      {"count", 1000},
      {"body",
       R"({"statusCode":401,"exception":{"statusCode":401,"type":"Unauthorized","message":"Invalid API key."}})"}};
}

// `attributes` must end in a newline, because the closing brace follows it directly.
std::string RecordBlock(const std::string& name, const std::string& attributes) {
  return "resource \"ruvo_dns_record\" \"" + name + "\" {\n" + attributes + "}\n";
}

std::string Describe(const ProcessResult& r) {
  return "exit " + std::to_string(r.exitCode) + "\n--- stdout ---\n" + r.out +
         "\n--- stderr ---\n" + r.err;
}

}  // namespace e2e

namespace e2e {

ProcessResult Apply(const Workspace& ws, const Environment& env) {
  return ws.Terraform({"apply", "-auto-approve", "-no-color", "-input=false"}, env);
}

ProcessResult Destroy(const Workspace& ws, const Environment& env) {
  return ws.Terraform({"destroy", "-auto-approve", "-no-color", "-input=false"}, env);
}

ProcessResult Plan(const Workspace& ws, const Environment& env) {
  return ws.Terraform({"plan", "-detailed-exitcode", "-no-color", "-input=false"}, env);
}

// Line breaks and tabs become spaces, and a space after another space or after '|' is dropped:
// "invalid\n  id" gives "invalid id" and "| Error" gives "|Error". A text to look for must
// therefore not contain "| ".
std::string Unwrapped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    if (ch == ' ' && !out.empty() && out.back() == '|') continue;
    out += ch;
  }
  return out;
}

}  // namespace e2e
