// Injected failures: each rule answers (or delays) the next `count` API
// requests whose method and path match it, either in place of the endpoint
// ("before", the default) or once the endpoint has done its work ("after":
// the change is stored, but the client sees the injected answer). Thread-safe.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fake_ruvo {

enum class FaultPhase { Before, After };

struct Fault {
  FaultPhase phase = FaultPhase::Before;
  std::string method;  // empty: any
  std::regex pathRegex;
  int status = 0;  // 0: only delay, and keep the endpoint's own answer
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;
  int count = 1;
  int skip = 0;  // matching requests let through before the rule applies
  // The request is held, before its delay, until this many requests of its
  // method and path have arrived (a minute at most), so that a test can line
  // up requests of concurrent clients.
  int holdForRequests = 0;
};

class FaultTable {
 public:
  // Adds a rule from {"mode": "before"|"after", "method", "pathRegex",
  // "status", "body", "latin1", "contentType", "headers": {name: value},
  // "delayMs", "count", "skip", "holdForRequests"}; returns an error text,
  // empty on success.
  // With "skip": N the rule lets the first N matching requests through, so
  // that it answers a chosen one (the second create, say). With
  // "latin1": true the body goes out one byte per character, so that
  // "caf\u00e9" becomes bytes that are not UTF-8.
  std::string Add(const nlohmann::json& faultJSON);
  void Clear();
  // The first rule of `phase` matching the request, used up by one.
  std::optional<Fault> Take(FaultPhase phase, const std::string& method, const std::string& path);

 private:
  std::mutex mu_;
  std::vector<Fault> faults_;
};

}  // namespace fake_ruvo
