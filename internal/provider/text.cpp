/*
 * Trims, folds and quotes text for the provider. trimSpace and quote walk the text rune by rune
 * through decodeRune, which reports an invalid byte as a one-byte rune, so both loops advance on
 * any input. Case handling works on bytes instead, since it touches ASCII letters alone. The
 * functions share no changing state; the one lasting object is the compiled pattern in
 * isPrintable.
 */
#include "internal/provider/text.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace ruvo::provider {
namespace {

// One rune read from UTF-8 text. An invalid byte is a rune of its own, one
// byte wide, that matches nothing.
struct Rune {
  char32_t value = 0;
  // The default of 1 is what lets a caller step past an invalid byte: `return {}` in decodeRune
  // means "invalid, one byte wide".
  size_t width = 1;
  bool valid = false;
};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Reads the rune at `pos`, refusing overlong forms, surrogates and values
// beyond U+10FFFF, so that every invalid sequence yields single bytes.
Rune decodeRune(std::string_view text, size_t pos) {
  // `pos` must lie inside the text, because the lead byte is read before any length check.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  size_t width = 0;
  unsigned char low = 0x80;  // bounds of the second byte
  unsigned char high = 0xBF;
  char32_t value = 0;
  // C0 and C1 are left out because they could only start overlong forms; F5 and above would exceed
  // U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    width = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    width = 3;
    value = lead & 0x0F;
    // E0 followed by less than A0 would encode a value below U+0800, which is overlong; ED
    // followed by more than 9F would encode a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    width = 4;
    value = lead & 0x07;
    // F0 90 starts at U+10000, the first value that needs four bytes, and F4 8F ends at U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  // Must precede the reads below, which would otherwise run past the end of a sequence cut short.
  if (pos + width > text.size()) return {};
  if (byte(1) < low || byte(1) > high) return {};
  for (size_t i = 1; i < width; ++i) {
    if (!isContinuation(byte(i))) return {};
    // Each further byte adds six bits: C2 A0 starts as 0x02 and becomes (0x02 << 6) | 0x20 = 0xA0.
    value = (value << 6) | (byte(i) & 0x3F);
  }
  return {value, width, true};
}

// The White_Space runes outside U+2000 to U+200A.
constexpr char32_t kSpaces[] = {U'\t', U'\n',  U'\v',  U'\f',  U'\r',  U' ',   0x85,
                                0xA0,  0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool isSpace(const Rune& r) {
  if (!r.valid) return false;
  if (r.value >= 0x2000 && r.value <= 0x200A) return true;
  return std::find(std::begin(kSpaces), std::end(kSpaces), r.value) != std::end(kSpaces);
}

// Letters, marks, numbers, punctuation and symbols print as themselves; the
// Unicode tables come from RE2, which is thread-safe once compiled.
bool isPrintable(std::string_view encodedRune, char32_t value) {
  // ASCII is settled without the pattern, which also makes the plain space printable; U+00A0, in
  // none of the pattern's classes, gets escaped.
  if (value < 0x80) return value >= 0x20 && value < 0x7F;
  static const RE2 kGraphic(R"([\p{L}\p{M}\p{N}\p{P}\p{S}])");
  return RE2::FullMatch(encodedRune, kGraphic);
}

void appendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Highest digit first, padded with zeros: 0x85 with four digits gives "0085".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

struct ShortEscape {
  char32_t rune;
  std::string_view text;
};
constexpr ShortEscape kShortEscapes[] = {
    {U'"', R"(\")"},  {U'\\', R"(\\)"}, {U'\a', R"(\a)"}, {U'\b', R"(\b)"}, {U'\f', R"(\f)"},
    {U'\n', R"(\n)"}, {U'\r', R"(\r)"}, {U'\t', R"(\t)"}, {U'\v', R"(\v)"},
};

void appendEscapedRune(std::string& out, std::string_view encoded, char32_t value) {
  // The short escapes are tried first because the quote and the backslash are printable and would
  // otherwise be copied bare.
  for (const ShortEscape& escape : kShortEscapes) {
    if (escape.rune == value) {
      out += escape.text;
      return;
    }
  }
  if (isPrintable(encoded, value)) {
    out += encoded;
  } else if (value < 0x20 || value == 0x7F) {
    out += "\\x";
    appendHex(out, value, 2);
  } else if (value < 0x10000) {
    out += "\\u";
    appendHex(out, value, 4);
  } else {
    out += "\\U";
    appendHex(out, value, 8);
  }
}

char upperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string trimSpace(std::string_view text) {
  // `begin` at text.size() means that no other rune than white space has been seen. For " a b "
  // the loop ends with begin 1 and end 4, giving "a b"; for blanks alone, begin stays above end
  // and the result is empty.
  size_t begin = text.size();
  size_t end = 0;
  for (size_t pos = 0; pos < text.size();) {
    const Rune r = decodeRune(text, pos);
    if (!isSpace(r)) {
      if (begin == text.size()) begin = pos;
      end = pos + r.width;
    }
    pos += r.width;
  }
  if (begin >= end) return {};
  return std::string(text.substr(begin, end - begin));
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperASCII(c);
  return out;
}

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerASCII(c);
  return out;
}

bool equalFold(std::string_view a, std::string_view b) {
  // Folding ASCII letters keeps the length, so texts of different sizes can't be equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerASCII(a[i]) != lowerASCII(b[i])) return false;
  }
  return true;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (size_t pos = 0; pos < text.size();) {
    const Rune r = decodeRune(text, pos);
    if (r.valid) {
      appendEscapedRune(out, text.substr(pos, r.width), r.value);
    } else {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(text[pos]), 2);
    }
    pos += r.width;
  }
  out += '"';
  return out;
}

}  // namespace ruvo::provider
