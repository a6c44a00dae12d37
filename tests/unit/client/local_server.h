// An HTTP server on 127.0.0.1 inside the test process, for exchanges whose
// answers a test scripts itself. It records every request it receives.
#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ruvo::client::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;  // path as sent, still escaped
  std::string body;
  httplib::Headers headers;
};

class LocalServer {
 public:
  // The handler answers every GET, POST and DELETE; requests are recorded
  // before it runs.
  explicit LocalServer(const httplib::Server::Handler& handler);
  ~LocalServer();

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<ReceivedRequest> requests() const;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace ruvo::client::testing
