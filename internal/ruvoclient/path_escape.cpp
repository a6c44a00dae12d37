/*
 * Percent-encodes a text byte by byte, so a "/" inside it cannot split the URL path and a
 * multi-byte UTF-8 character yields one escape per byte.
 */
#include "internal/ruvoclient/path_escape.h"

namespace ruvo::client {
namespace {

bool keepsAsIs(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~$&+:=@").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string escapePathSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(segment.size());
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (keepsAsIs(c)) {
      escaped += ch;
    } else {
      escaped += '%';
      // For "/" (0x2F) the high half gives '2' and the low half 'F'.
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0x0F];
    }
  }
  return escaped;
}

}  // namespace ruvo::client
