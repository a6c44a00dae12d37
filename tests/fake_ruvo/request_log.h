// The API requests the fake has received, for tests to inspect. The API key
// itself is never kept, only whether one was sent. Thread-safe.
#pragma once

#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>

namespace fake_ruvo {

class RequestLog {
 public:
  void Add(const httplib::Request& req);
  void Clear();
  // [{"method", "path" (as sent, still escaped), "body", "apiKeyPresent",
  //   "headers": {lower-case name: value}}] in arrival order; "headers"
  // leaves out the API key.
  nlohmann::json Entries() const;
  // {"total": n, "byRoute": {"GET /dns/{id}/record/{id}": n, ...}}: IDs in
  // paths read as {id}, the host name of a root lookup as {hostname}.
  nlohmann::json Counts() const;
  // How many requests of `method` to `path` (as sent) have arrived.
  int CountOf(const std::string& method, const std::string& path) const;

 private:
  mutable std::mutex mu_;
  nlohmann::json entries_ = nlohmann::json::array();
};

}  // namespace fake_ruvo
