/*
 * Turns a text into one quoted, escaped piece for a message. The text is read rune by rune: a
 * decoded rune goes through the short escapes, then the printable test, then a hex escape whose
 * width depends on its size, while bytes that do not decode are written in hex. Output is only
 * ever appended to one string.
 */
#include "internal/provider/quote.h"

#include <re2/re2.h>

#include <cstdint>

#include "internal/text/runes.h"

namespace ruvo::provider {
namespace {

using ruvo::text::Rune;
using ruvo::text::RuneReader;

// Letters, marks, numbers, punctuation and symbols print as themselves; the
// Unicode tables come from RE2, which is thread-safe once compiled.
bool isPrintable(std::string_view encodedRune, char32_t value) {
  if (value < 0x80) return value >= 0x20 && value < 0x7F;
  static const RE2 kGraphic(R"([\p{L}\p{M}\p{N}\p{P}\p{S}])");
  return RE2::FullMatch(encodedRune, kGraphic);
}

// Writes exactly `digits` digits, highest first: 0xA0 with 4 digits shifts by 12, 8, 4 and 0,
// giving 00a0.
void appendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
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
  // Must come before the printable test, as the quote and the backslash are printable and would
  // otherwise go out unescaped.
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

}  // namespace

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (RuneReader reader(text); !reader.Done();) {
    const Rune rune = reader.Next();
    if (rune.value) {
      appendEscapedRune(out, rune.bytes, *rune.value);
    } else {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(rune.bytes.front()), 2);
    }
  }
  out += '"';
  return out;
}

}  // namespace ruvo::provider
