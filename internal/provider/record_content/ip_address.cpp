/*
 * Parses address text into bytes and writes bytes back as one canonical text, so that different
 * spellings of an address come out equal. A colon in the text selects the IPv6 parser, otherwise
 * the IPv4 one runs. The IPv6 parser reads the groups on each side of "::" separately and fills
 * the gap with zeros. The writer works from the bytes alone, apart from the zone, so nothing of
 * the original spelling survives. Failure at any step gives no address, never a partial one.
 */
#include "internal/provider/record_content/ip_address.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ruvo::provider {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and empty text gives one empty part. The
// parsers depend on this to notice doubled or stray separators.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Four decimal numbers 0 to 255; a leading zero is refused because readers
// disagree on whether it means octal.
std::optional<std::array<uint8_t, 4>> parseIPv4(std::string_view text) {
  const std::vector<std::string_view> fields = split(text, '.');
  if (fields.size() != 4) return std::nullopt;
  std::array<uint8_t, 4> bytes{};
  for (size_t i = 0; i < 4; ++i) {
    const std::string_view field = fields[i];
    // The limit of three characters also keeps `value` at 999 or less. A single "0" passes, "01"
    // does not.
    if (field.empty() || field.size() > 3 || (field.size() > 1 && field[0] == '0')) {
      return std::nullopt;
    }
    int value = 0;
    for (char c : field) {
      if (!isDigit(c)) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(value);
  }
  return bytes;
}

// The 16-bit groups of a colon-separated list (one side of "::"); only the
// list that ends the address may end in IPv4 text.
std::optional<std::vector<uint16_t>> parseGroups(std::string_view text, bool endsAddress) {
  std::vector<uint16_t> words;
  // Nothing on one side of "::" is valid, as in "::1". Without a "::" the empty list fails the
  // caller's test for eight groups.
  if (text.empty()) return words;
  const std::vector<std::string_view> groups = split(text, ':');
  for (size_t i = 0; i < groups.size(); ++i) {
    const std::string_view group = groups[i];
    if (group.find('.') != std::string_view::npos) {
      if (!endsAddress || i + 1 != groups.size()) return std::nullopt;
      const std::optional<std::array<uint8_t, 4>> v4 = parseIPv4(group);
      if (!v4) return std::nullopt;
      words.push_back(static_cast<uint16_t>((*v4)[0] << 8 | (*v4)[1]));
      words.push_back(static_cast<uint16_t>((*v4)[2] << 8 | (*v4)[3]));
      continue;
    }
    // Four hex digits fill 16 bits exactly, so the shifts below lose nothing. An empty group comes
    // from a stray single colon, as in ":1".
    if (group.empty() || group.size() > 4) return std::nullopt;
    uint16_t word = 0;
    for (char c : group) {
      const int digit = hexValue(c);
      if (digit < 0) return std::nullopt;
      word = static_cast<uint16_t>(word << 4 | digit);
    }
    words.push_back(word);
  }
  return words;
}

std::optional<IPAddress> parseIPv6(std::string_view text) {
  IPAddress address;
  address.family = IPAddress::Family::IPv6;
  // The zone comes off before the groups are read, as its text is free and may itself hold dots or
  // colons.
  if (const size_t percent = text.find('%'); percent != std::string_view::npos) {
    address.zone = std::string(text.substr(percent + 1));
    if (address.zone.empty()) return std::nullopt;
    text = text.substr(0, percent);
  }

  std::optional<std::vector<uint16_t>> head;
  std::optional<std::vector<uint16_t>> tail = std::vector<uint16_t>{};
  const size_t gap = text.find("::");
  if (gap == std::string_view::npos) {
    head = parseGroups(text, true);
    if (!head || head->size() != 8) return std::nullopt;
  } else {
    // Searching from one past the gap also refuses ":::", where a second "::" overlaps the first.
    if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
    head = parseGroups(text.substr(0, gap), false);
    tail = parseGroups(text.substr(gap + 2), true);
    if (!head || !tail) return std::nullopt;
    // "::" stands for at least one group of zeros.
    if (head->size() + tail->size() > 7) return std::nullopt;
  }

  std::array<uint16_t, 8> words{};
  for (size_t i = 0; i < head->size(); ++i) words[i] = (*head)[i];
  // The tail is aligned to the end: in 2001:db8::1 the head fills words 0 and 1, the one tail
  // group goes to word 7, and words 2 to 6 stay zero. Without a gap the tail is empty and the head
  // fills all eight.
  for (size_t i = 0; i < tail->size(); ++i) words[8 - tail->size() + i] = (*tail)[i];
  for (size_t i = 0; i < 8; ++i) {
    address.bytes[2 * i] = static_cast<uint8_t>(words[i] >> 8);
    address.bytes[2 * i + 1] = static_cast<uint8_t>(words[i] & 0xFF);
  }
  return address;
}

std::string dottedDecimal(const uint8_t* bytes) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += '.';
    out += std::to_string(bytes[i]);
  }
  return out;
}

bool isIPv4Mapped(const std::array<uint8_t, 16>& bytes) {
  for (int i = 0; i < 10; ++i) {
    if (bytes[i] != 0) return false;
  }
  return bytes[10] == 0xFF && bytes[11] == 0xFF;
}

std::string ipv6Text(const std::array<uint8_t, 16>& bytes) {
  if (isIPv4Mapped(bytes)) return "::ffff:" + dottedDecimal(&bytes[12]);

  std::array<uint16_t, 8> words{};
  for (size_t i = 0; i < 8; ++i)
    words[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);

  // The longest run of at least two zero groups, the leftmost on a tie.
  int bestStart = -1;
  // Starting at 1 means a lone zero group is written as 0, not shortened; the strict comparison
  // below keeps the leftmost of equal runs.
  int bestLength = 1;
  for (int i = 0; i < 8;) {
    if (words[i] != 0) {
      ++i;
      continue;
    }
    int end = i;
    while (end < 8 && words[end] == 0) ++end;
    if (end - i > bestLength) {
      bestStart = i;
      bestLength = end - i;
    }
    i = end;
  }

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8;) {
    // For 1:0:0:2:0:0:0:3 the longer run starts at word 4, which gives 1:0:0:2::3.
    if (i == bestStart) {
      out += "::";
      i += bestLength;
      continue;
    }
    // The "::" already separates its neighbours, so no colon is added after it, nor before the
    // first group.
    if (!out.empty() && out.back() != ':') out += ':';
    const uint16_t word = words[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (word >> shift) & 0xF;
      // Drops leading zeros, so 0x0db8 prints as db8; the last digit is printed regardless, so
      // that a zero group still shows as 0.
      if (digit != 0 || started || shift == 0) {
        out += kHex[digit];
        started = true;
      }
    }
    ++i;
  }
  return out;
}

}  // namespace

std::optional<IPAddress> parseIPAddress(std::string_view text) {
  if (text.find(':') != std::string_view::npos) return parseIPv6(text);
  const std::optional<std::array<uint8_t, 4>> v4 = parseIPv4(text);
  if (!v4) return std::nullopt;
  // The defaults supply the IPv4 family and zeros in the unused twelve bytes, which the defaulted
  // comparison also looks at.
  IPAddress address;
  std::copy(v4->begin(), v4->end(), address.bytes.begin());
  return address;
}

bool isIPLiteral(std::string_view text) {
  const std::optional<IPAddress> address = parseIPAddress(text);
  return address && address->zone.empty();
}

std::string canonicalIPText(const IPAddress& address) {
  if (address.is4()) return dottedDecimal(address.bytes.data());
  std::string out = ipv6Text(address.bytes);
  if (!address.zone.empty()) out += "%" + address.zone;
  return out;
}

std::optional<std::string> canonicalIPTextOf(std::string_view text, IPAddress::Family family) {
  const std::optional<IPAddress> address = parseIPAddress(text);
  if (!address || address->family != family) return std::nullopt;
  return canonicalIPText(*address);
}

}  // namespace ruvo::provider
