// Injected failures: each rule answers (or delays) the next `count` API
// requests whose method and path match it. Thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fake_ruvo {

struct Fault {
  std::string method;  // empty: any
  std::regex pathRegex;
  int status = 0;      // 0: only delay, then serve the request normally
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;
  int count = 1;
};

class FaultTable {
 public:
  // Adds a rule from {"method", "pathRegex", "status", "body", "contentType",
  // "headers": {name: value}, "delayMs", "count"}; returns an error text,
  // empty on success.
  std::string Add(const nlohmann::json& spec);
  void Clear();
  // The first rule matching the request, used up by one.
  std::optional<Fault> Take(const std::string& method, const std::string& path);

 private:
  std::mutex mu_;
  std::vector<Fault> faults_;
};

}  // namespace fake_ruvo
