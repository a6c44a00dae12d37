// The fake Ruvo service as a child process of the test, with its control
// endpoints wrapped for assertions.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ruvo::client::testing {

// Routes as Requests counts them: a domain's record list, one record, a
// create.
inline constexpr const char* kList = "GET /dns/{id}/record";
inline constexpr const char* kGetOne = "GET /dns/{id}/record/{id}";
inline constexpr const char* kCreate = "POST /dns/{id}/record";

class FakeRuvo {
 public:
  // Starts the fake with the given API key and extra arguments and waits
  // until it listens. Aborts the test program if it cannot.
  explicit FakeRuvo(std::string apiKey, std::vector<std::string> extraArgs = {});
  ~FakeRuvo();
  FakeRuvo(const FakeRuvo&) = delete;
  FakeRuvo& operator=(const FakeRuvo&) = delete;

  const std::string& url() const { return url_; }
  const std::string& apiKey() const { return apiKey_; }

  // Back to the start-up data; empties the log and the fault table.
  void Reset();
  nlohmann::json Log() const;
  // Requests since the start or the last Reset, by route: "GET /dns/{id}/record".
  int Requests(const std::string& route) const;
  int TotalRequests() const;
  nlohmann::json Records() const;
  void AddFault(const nlohmann::json& fault);
  void DeleteRecordBehindTheBack(int64_t recordID);

 private:
  nlohmann::json control(const std::string& method, const std::string& path,
                         const std::string& body = "") const;

  std::string apiKey_;
  std::string url_;
  pid_t pid_ = -1;
};

}  // namespace ruvo::client::testing
