/*
 * Turns the environment's settings into one address to listen on. For a Unix socket the private
 * directory is made first and its clean-up travels inside the listener. For TCP both ends of the
 * range are checked before a port is probed, and the result is only an address: no socket is held
 * open.
 */
#include "framework/plugin/listener.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>

#include "framework/plugin/loopback_port.h"
#if !defined(_WIN32)
#include "framework/plugin/socket_dir.h"
#endif

namespace framework::plugin {
namespace {

constexpr int kMaxPort = 65535;

// An unset or empty variable is 0, as go-plugin reads it.
Result<int> parsePort(const char* name, const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  const std::string_view text(value);
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first character that is no digit, so "80x" yields 80 with `end` short
  // of the text's end; 70000 parses but exceeds kMaxPort.
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > kMaxPort) {
    return Error{std::string(name) + " is \"" + value + "\", not a TCP port number (0 to " +
                 std::to_string(kMaxPort) + ")"};
  }
  return port;
}

}  // namespace

Network PlatformNetwork() {
#if defined(_WIN32)
  return Network::TCP;
#else
  return Network::Unix;
#endif
}

ListenerSettings ListenerSettings::FromEnvironment() {
  return {.unixSocketDir = std::getenv("PLUGIN_UNIX_SOCKET_DIR"),
          .tmpDir = std::getenv("TMPDIR"),
          .minPort = std::getenv("PLUGIN_MIN_PORT"),
          .maxPort = std::getenv("PLUGIN_MAX_PORT")};
}

Result<Listener> Listener::Open(Network network, const ListenerSettings& settings) {
  if (network == Network::Unix) {
#if defined(_WIN32)
    return Error{"the plugin listens on TCP on Windows, as go-plugin does, not on a Unix socket"};
#else
    auto socketDir = SocketDir::Create(settings.unixSocketDir, settings.tmpDir);
    if (!socketDir) return Error{socketDir.error()};
    const std::string path = socketDir->socketPath();
    Listener listener("unix", path, "unix:" + path);
    // std::function needs a copyable callable, so the directory sits behind a shared pointer; the
    // closure keeps it alive as long as the listener.
    listener.remove_ = [directory = std::make_shared<SocketDir>(std::move(*socketDir))] {
      directory->Remove();
    };
    return listener;
#endif
  }

  const Result<int> first = parsePort("PLUGIN_MIN_PORT", settings.minPort);
  if (!first) return Error{first.error()};
  const Result<int> last = parsePort("PLUGIN_MAX_PORT", settings.maxPort);
  if (!last) return Error{last.error()};
  // An unset maximum counts as 0, so a minimum of 10000 set alone ends here.
  if (*first > *last) {
    return Error{"PLUGIN_MIN_PORT (" + std::to_string(*first) +
                 ") is greater than PLUGIN_MAX_PORT (" + std::to_string(*last) + ")"};
  }
  const int count = *last - *first + 1;
  std::minstd_rand draw(std::random_device{}());
  const int start = std::uniform_int_distribution<int>(0, count - 1)(draw);
  for (int i = 0; i < count; ++i) {
    // Tries each candidate once, wrapping at the end: 10000 to 10004 with start 3 gives 10003,
    // 10004, 10000, 10001, 10002. With both ends 0 the single candidate is 0, so the address must
    // use the port returned, not the one asked for.
    if (const std::optional<int> port = FreeLoopbackPort(*first + (start + i) % count)) {
      const std::string address = "127.0.0.1:" + std::to_string(*port);
      return Listener("tcp", address, address);
    }
  }
  return Error{"no TCP port of 127.0.0.1 from PLUGIN_MIN_PORT to PLUGIN_MAX_PORT (" +
               std::to_string(*first) + " to " + std::to_string(*last) + ") is free"};
}

Listener::Listener(std::string network, std::string address, std::string grpcAddress)
    : network_(std::move(network)),
      address_(std::move(address)),
      grpcAddress_(std::move(grpcAddress)) {}

void Listener::Remove() {
  // Empty for TCP, where calling it would throw std::bad_function_call.
  if (remove_) remove_();
}

}  // namespace framework::plugin
