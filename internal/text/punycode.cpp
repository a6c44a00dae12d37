/*
 * Turns a host name into its ASCII form label by label. asciiHostname copies ASCII labels and
 * hands the code points of others to punycodeEncode, which writes the ASCII characters first, then
 * the rest in ascending order as variable-length base-36 numbers. Invalid UTF-8 or an overflow in
 * one label voids the whole result.
 */
#include "internal/text/punycode.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "internal/text/ascii_case.h"
#include "internal/text/runes.h"

namespace ruvo::text {
namespace {

// The parameters of RFC 3492 section 5.
constexpr uint32_t kBase = 36;
constexpr uint32_t kTMin = 1;
constexpr uint32_t kTMax = 26;
constexpr uint32_t kSkew = 38;
constexpr uint32_t kDamp = 700;
constexpr uint32_t kInitialBias = 72;
constexpr uint32_t kInitialN = 0x80;

char digit(uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

// Section 6.1.
uint32_t adapt(uint32_t delta, uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

bool isASCII(std::string_view label) {
  return std::all_of(label.begin(), label.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<std::string> punycodeEncode(std::u32string_view label) {
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  std::string out;
  for (char32_t c : label) {
    if (c < kInitialN) out += static_cast<char>(c);
  }
  const uint32_t basic = static_cast<uint32_t>(out.size());
  // No delimiter without basic characters: "ü" alone gives "tda".
  if (basic > 0) out += '-';

  uint32_t n = kInitialN;
  uint32_t delta = 0;
  uint32_t bias = kInitialBias;
  for (uint32_t handled = basic; handled < label.size();) {
    uint32_t next = kMax;
    for (char32_t c : label) {
      if (c >= n && c < next) next = c;
    }
    // Tested by division, since the product below could wrap in 32 bits.
    if (next - n > (kMax - delta) / (handled + 1)) return std::nullopt;
    delta += (next - n) * (handled + 1);
    n = next;
    for (char32_t c : label) {
      if (c < n && ++delta == 0) return std::nullopt;
      if (c != n) continue;
      uint32_t q = delta;
      for (uint32_t k = kBase;; k += kBase) {
        // The order of the tests keeps the unsigned k - bias from wrapping.
        const uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
        if (q < t) break;
        // For "bücher" delta is 124 * 6 + 1 = 745: digits 10 and 21, then a final 0, give "kva".
        out += digit(t + (q - t) % (kBase - t));
        q = (q - t) / (kBase - t);
      }
      out += digit(q);
      bias = adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    // Steps past the label's end, to position 0 for the next code point.
    ++delta;
    ++n;
  }
  return out;
}

std::optional<std::string> asciiHostname(std::string_view hostname) {
  std::string out;
  for (size_t start = 0;;) {
    const size_t end = std::min(hostname.find('.', start), hostname.size());
    const std::string_view label = hostname.substr(start, end - start);
    // An empty label counts as ASCII, so a trailing dot is kept.
    if (isASCII(label)) {
      out += label;
    } else {
      std::u32string points;
      for (RuneReader reader(label); !reader.Done();) {
        const Rune rune = reader.Next();
        if (!rune.value) return std::nullopt;
        points += *rune.value;
      }
      const std::optional<std::string> encoded = punycodeEncode(points);
      if (!encoded) return std::nullopt;
      out += "xn--" + toLower(*encoded);
    }
    if (end == hostname.size()) return out;
    out += '.';
    start = end + 1;
  }
}

}  // namespace ruvo::text
