/*
 * These are the start-up checks and the announcement of the plugin handshake, as functions that
 * keep no state. The checks return an empty Status for success or an Error with text for the user,
 * and HandshakeLine only joins its arguments.
 */
#include "framework/plugin/handshake.h"

#include <charconv>
#include <vector>

namespace framework::plugin {
namespace {

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a//b" gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

bool IsVersion(std::string_view text, int version) {
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole part has to be a number: "5x" stops early, " 5" fails at the blank, and a number too
  // large for int reports an error.
  return error == std::errc() && end == text.data() + text.size() && parsed == version;
}

}  // namespace

bool HasMagicCookie(const char* cookie) { return cookie != nullptr && cookie == kMagicCookieValue; }

Status NegotiateProtocolVersion(const char* clientVersions) {
  // With no list there is nothing to negotiate, and the plugin's own version stands.
  if (clientVersions == nullptr || *clientVersions == '\0') return {};
  for (std::string_view version : Split(clientVersions, ',')) {
    if (IsVersion(version, kAppProtocolVersion)) return {};
  }
  return Error{"this provider speaks only Terraform plugin protocol version " +
               std::to_string(kAppProtocolVersion) +
               ", which Terraform does not offer (it offers " + clientVersions +
               "); use a Terraform release that supports protocol version " +
               std::to_string(kAppProtocolVersion)};
}

Status CheckRegistryAddress(std::string_view address) {
  const auto parts = Split(address, '/');
  // Since Split keeps empty parts, "host//type" passes the count of three and is refused by the
  // loop below.
  bool wellFormed = parts.size() == 3;
  for (std::string_view part : parts) wellFormed = wellFormed && !part.empty();
  if (wellFormed) return {};
  return Error{"invalid provider registry address \"" + std::string(address) +
               "\": expected hostname/namespace/type"};
}

std::string HandshakeLine(std::string_view network, std::string_view address,
                          std::string_view serverCertificate) {
  std::string line =
      std::to_string(kCoreProtocolVersion) + "|" + std::to_string(kAppProtocolVersion) + "|";
  line.append(network);
  line.push_back('|');
  line.append(address);
  // Nothing escapes "|", so no argument may contain it. With an empty certificate the line ends in
  // "|grpc|", which keeps the last field present but empty.
  line.append("|grpc|");
  line.append(serverCertificate);
  line.push_back('\n');
  return line;
}

}  // namespace framework::plugin
