#include "tests/unit/client/local_server.h"

namespace ruvo::client::testing {

LocalServer::LocalServer(const httplib::Server::Handler& handler) {
  auto recordThenHandle = [this, handler](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mu_);
      requests_.push_back({req.method, req.target, req.body, req.headers});
    }
    handler(req, res);
  };
  server_.Get(".*", recordThenHandle);
  server_.Post(".*", recordThenHandle);
  server_.Delete(".*", recordThenHandle);
  port_ = server_.bind_to_any_port("127.0.0.1");
  // The socket listens from here on; connections wait until the loop runs.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is ignored until the loop runs, so wait for it.
  while (!server_.is_running()) std::this_thread::yield();
}

LocalServer::~LocalServer() {
  server_.stop();
  thread_.join();
}

std::vector<ReceivedRequest> LocalServer::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

}  // namespace ruvo::client::testing
