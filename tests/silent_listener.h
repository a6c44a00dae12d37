// A TCP listener on 127.0.0.1 that never answers: it keeps the first line
// of each connection (a request line, or a proxy's "CONNECT host:443 ...")
// and closes it. Tests use it as a server whose answer is lost, and as the
// HTTP(S) proxy that catches every request meant for another host.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SilentListener {
 public:
  SilentListener() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      throw std::runtime_error("silent listener cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~SilentListener() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // The first line of every connection so far, without its line end.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  void serve() {
    while (true) {
      const int conn = accept(listener_, nullptr, nullptr);
      if (conn < 0) return;
      std::string line;
      char c;
      while (line.size() < 512 && recv(conn, &c, 1, 0) == 1 && c != '\n') {
        if (c != '\r') line += c;
      }
      close(conn);
      std::lock_guard lock(mu_);
      lines_.push_back(line);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
