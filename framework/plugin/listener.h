// Where the plugin's gRPC server listens, chosen as go-plugin's server
// chooses it: a Unix socket in a private directory (socket_dir.h), except
// on Windows, where go-plugin listens on TCP at 127.0.0.1 on a port within
// PLUGIN_MIN_PORT..PLUGIN_MAX_PORT. The network is a value, so either runs
// on a platform that has both; this file and its source are the one place
// that knows which platform uses which. Not thread-safe; one owner.
#pragma once

#include <functional>
#include <string>

#include "framework/plugin/result.h"

namespace framework::plugin {

enum class Network { Unix, TCP };

// The network go-plugin's server uses on this platform.
Network PlatformNetwork();

// The environment a listener is chosen by; null for an unset variable.
struct ListenerSettings {
  const char* unixSocketDir = nullptr;  // PLUGIN_UNIX_SOCKET_DIR
  const char* tmpDir = nullptr;         // TMPDIR
  const char* minPort = nullptr;        // PLUGIN_MIN_PORT
  const char* maxPort = nullptr;        // PLUGIN_MAX_PORT

  static ListenerSettings FromEnvironment();
};

class Listener {
 public:
  // Unix: makes the socket's private directory (see SocketDir::Create).
  // TCP: picks a port of 127.0.0.1 that is free now, within the range
  // (both unset: any port, as go-plugin's 0..0), starting at a random one
  // so that plugins started at once rarely meet; fails for a range that is
  // malformed, inverted or has no free port.
  static Result<Listener> Open(Network network, const ListenerSettings& settings);

  // The address for grpc::ServerBuilder::AddListeningPort.
  const std::string& grpcAddress() const { return grpcAddress_; }
  // The handshake's network ("unix" or "tcp") and address (the socket's
  // path, or "127.0.0.1:<port>").
  const std::string& network() const { return network_; }
  const std::string& address() const { return address_; }

  // Removes what the listener made (the socket and its directory) now
  // rather than at destruction.
  void Remove();

 private:
  Listener(std::string network, std::string address, std::string grpcAddress);

  std::string network_;
  std::string address_;
  std::string grpcAddress_;
  std::function<void()> remove_;  // Unix: removes the socket directory; its end does too
};

}  // namespace framework::plugin
