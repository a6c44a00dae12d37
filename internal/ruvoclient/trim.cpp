/*
 * Trims by decoding code points inward from both ends and stopping at the first that is not white
 * space, so the text in between is not read. The result is cut out of the input without a copy.
 */
#include "internal/ruvoclient/trim.h"

#include <cstddef>

namespace ruvo::client {
namespace {

// Lies above every code point, so isSpace answers false for it and trimming stops at a bad byte.
constexpr char32_t kInvalid = 0xFFFFFFFF;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the code point starting at `pos`; `size` receives its length in
// bytes (1 for an invalid sequence).
char32_t decodeAt(std::string_view text, size_t pos, size_t& size) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size = 1;
  if (lead < 0x80) return lead;
  size_t length;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return kInvalid;
  }
  if (pos + length > text.size()) return kInvalid;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!isContinuation(byte)) return kInvalid;
    cp = (cp << 6) | (byte & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past Unicode's end. The bytes C0 A0 would decode
  // to 0x20, a space, but 0x20 is below the two-byte minimum of 0x80.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  size = length;
  return cp;
}

bool isSpace(char32_t cp) {
  switch (cp) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

}  // namespace

std::string_view trimSpace(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t size;
    if (!isSpace(decodeAt(text, begin, size))) break;
    begin += size;
  }
  size_t end = text.size();
  while (end > begin) {
    // Find where the last code point starts, then check it reaches `end`.
    size_t start = end - 1;
    // Steps back over at most three continuation bytes, the most a code point can have, and not
    // past what the front loop trimmed.
    while (start > begin && end - start < 4 && isContinuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    size_t size;
    const char32_t cp = decodeAt(text, start, size);
    // In "a", space, 0x80 the walk back lands on the space, whose length of 1 does not reach the
    // end; the stray byte is therefore text and the space before it stays.
    if (start + size != end || !isSpace(cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace ruvo::client
