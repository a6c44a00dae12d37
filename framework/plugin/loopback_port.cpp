/*
 * Finds out whether a port is free by binding a short-lived socket to it and reading back the
 * number it got.
 */
#include "framework/plugin/loopback_port.h"

#include <cstdint>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace framework::plugin {
namespace {

#if defined(_WIN32)
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void closeSocket(Socket socket) { closesocket(socket); }
// Winsock counts its users; this one stays for the process's life.
bool startWinsock() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void closeSocket(Socket socket) { close(socket); }
bool startWinsock() { return true; }
#endif

}  // namespace

std::optional<int> FreeLoopbackPort(int port) {
  // Runs once, on the first call, even with several threads calling; a failure is remembered, and
  // every later call then returns nothing.
  static const bool started = startWinsock();
  if (!started) return std::nullopt;
  const Socket probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (probe == kNoSocket) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The cast keeps 16 bits, so callers must stay within 0 to 65535: 65536 would become 0.
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::optional<int> bound;
  socklen_t size = sizeof address;
  // getsockname overwrites `address` with the port really bound, which matters when 0 was asked
  // for.
  if (bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    bound = ntohs(address.sin_port);
  }
  closeSocket(probe);
  return bound;
}

}  // namespace framework::plugin
