#include "tests/fake_ruvo/request_log.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace fake_ruvo {
namespace {

// Pseudo headers the HTTP library adds to every request.
const std::set<std::string> kLibraryHeaders = {"remote_addr", "remote_port", "local_addr", "local_port"};

}  // namespace

void RequestLog::Add(const httplib::Request& req) {
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : req.headers) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key == "api-key" || kLibraryHeaders.count(key) > 0) continue;
    headers[key] = value;
  }
  nlohmann::json entry = {{"method", req.method},
                          {"path", req.target.empty() ? req.path : req.target},
                          {"body", req.body},
                          {"apiKeyPresent", req.has_header("API-Key")},
                          {"headers", headers}};
  std::lock_guard lock(mu_);
  entries_.push_back(std::move(entry));
}

void RequestLog::Clear() {
  std::lock_guard lock(mu_);
  entries_ = nlohmann::json::array();
}

nlohmann::json RequestLog::Entries() const {
  std::lock_guard lock(mu_);
  return entries_;
}

}  // namespace fake_ruvo
