// IP address text: parsing of the IPv4 and IPv6 forms that record content
// may take, and their canonical text. Pure functions, safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::provider {

struct IPAddress {
  enum class Family { IPv4, IPv6 };

  Family family = Family::IPv4;
  // Network byte order; an IPv4 address fills only the first four bytes.
  std::array<uint8_t, 16> bytes{};
  // The IPv6 zone after "%", empty when there is none.
  std::string zone;

  bool is4() const { return family == Family::IPv4; }
  bool operator==(const IPAddress&) const = default;
};

// Parses IPv4 text (four decimal numbers 0 to 255 joined by ".", none with a
// leading zero) or IPv6 text (RFC 4291 section 2.2, optionally ending in
// IPv4 text) with an optional "%zone" whose zone is not empty. IPv6 text that
// embeds or maps an IPv4 address stays an IPv6 address. Nothing else may
// stand in the text: no blanks, no prefix length.
std::optional<IPAddress> parseIPAddress(std::string_view text);

// Whether `text` is IPv4 text or IPv6 text without a zone.
bool isIPLiteral(std::string_view text);

// The canonical text: dotted decimal for IPv4; RFC 5952 section 4 for IPv6
// (::ffff:a.b.c.d for IPv4-mapped addresses), followed by "%zone" when the
// address has a zone.
std::string canonicalIPText(const IPAddress& address);

// The canonical text of `text` when it is an address of `family`; nothing
// when it is no address or one of the other family.
std::optional<std::string> canonicalIPTextOf(std::string_view text, IPAddress::Family family);

}  // namespace ruvo::provider
