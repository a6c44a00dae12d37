/*
 * Finds the trimmed range in one forward pass over all runes, noting where the first rune that is
 * not white space starts and where the last one ends.
 */
#include "internal/text/trim.h"

#include <algorithm>
#include <iterator>

#include "internal/text/runes.h"

namespace ruvo::text {
namespace {

// The White_Space runes outside U+2000 to U+200A.
constexpr char32_t kSpaces[] = {U'\t', U'\n',  U'\v',  U'\f',  U'\r',  U' ',   0x85,
                                0xA0,  0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool isSpace(const Rune& rune) {
  if (!rune.value) return false;
  const char32_t value = *rune.value;
  if (value >= 0x2000 && value <= 0x200A) return true;
  return std::find(std::begin(kSpaces), std::end(kSpaces), value) != std::end(kSpaces);
}

}  // namespace

std::string_view trimSpace(std::string_view text) {
  // These values mean that no text was found yet; a blank text keeps them and gives an empty view.
  // For " a b " they become 1 and 4.
  size_t begin = text.size();
  size_t end = 0;
  for (RuneReader reader(text); !reader.Done();) {
    const Rune rune = reader.Next();
    if (isSpace(rune)) continue;
    const size_t pos = rune.bytes.data() - text.data();
    if (begin == text.size()) begin = pos;
    end = pos + rune.bytes.size();
  }
  if (begin >= end) return text.substr(0, 0);
  return text.substr(begin, end - begin);
}

std::optional<std::string> trimmedUnlessBlank(std::string_view text) {
  const std::string_view trimmed = trimSpace(text);
  if (trimmed.empty()) return std::nullopt;
  // Copies the view, so the result does not depend on the caller's text.
  return std::string(trimmed);
}

}  // namespace ruvo::text
