/*
 * Keeps requests as JSON objects in one array, in arrival order, and works out the counts from it
 * on demand. Add builds its entry before it takes the lock, while the readers hold the lock for
 * their whole scan and return results of their own, so a caller can inspect them while requests
 * keep arriving.
 */
#include "tests/fake_ruvo/request_log.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace fake_ruvo {
namespace {

// Pseudo headers the HTTP library adds to every request.
const std::set<std::string> kLibraryHeaders = {"remote_addr", "remote_port", "local_addr",
                                               "local_port"};

// `path` with its variable parts named: "/dns/12/record/7" reads
// "/dns/{id}/record/{id}", "/dns/getroot/a.b.test" reads "/dns/getroot/{hostname}".
std::string routeOf(const std::string& path) {
  static const std::string kRootLookup = "/dns/getroot/";
  if (path.rfind(kRootLookup, 0) == 0) return kRootLookup + "{hostname}";
  std::string route;
  size_t start = 0;
  while (start < path.size()) {
    // Searching from start + 1 steps over the segment's own leading slash, so "/dns/12" splits
    // into "/dns" and "/12".
    size_t end = path.find('/', start + 1);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);  // with its leading "/"
    // The size check keeps a lone "/" from reading as an ID, since the search finds no other
    // character there either.
    const bool isID =
        segment.size() > 1 && segment.find_first_not_of("-0123456789", 1) == std::string::npos;
    route += isID ? "/{id}" : segment;
    start = end;
  }
  return route;
}

}  // namespace

void RequestLog::Add(const httplib::Request& req) {
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : req.headers) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key == "api-key" || kLibraryHeaders.count(key) > 0) continue;
    // A header sent more than once keeps only the value met last.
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

int RequestLog::CountOf(const std::string& method, const std::string& path) const {
  std::lock_guard lock(mu_);
  int n = 0;
  for (const nlohmann::json& entry : entries_) {
    // The stored path is compared whole, with its query, unlike in Counts.
    if (entry["method"] == method && entry["path"] == path) ++n;
  }
  return n;
}

nlohmann::json RequestLog::Counts() const {
  std::lock_guard lock(mu_);
  nlohmann::json byRoute = nlohmann::json::object();
  for (const nlohmann::json& entry : entries_) {
    const std::string path = entry["path"].get<std::string>();
    // The query is cut off first, so "/dns/12?x=1" counts as "/dns/{id}"; without a "?" the whole
    // path is kept.
    const std::string key =
        entry["method"].get<std::string>() + " " + routeOf(path.substr(0, path.find('?')));
    byRoute[key] = byRoute.value(key, 0) + 1;
  }
  return {{"total", entries_.size()}, {"byRoute", byRoute}};
}

}  // namespace fake_ruvo
