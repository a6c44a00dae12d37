#include "internal/text/runes.h"

#include <utf8.h>

namespace ruvo::text {

Rune RuneReader::Next() {
  const char* const begin = text_.data();
  if (pos_ >= validEnd_) {
    // Each search runs to the next invalid byte, so the text is read once.
    validEnd_ = utf8::find_invalid(begin + pos_, begin + text_.size()) - begin;
    if (pos_ == validEnd_) return {text_.substr(pos_++, 1), std::nullopt};
  }
  const char* it = begin + pos_;
  const char32_t value = utf8::unchecked::next(it);
  const size_t width = it - (begin + pos_);
  Rune rune{text_.substr(pos_, width), value};
  pos_ += width;
  return rune;
}

}  // namespace ruvo::text
