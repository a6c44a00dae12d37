// Reading UTF-8 text rune by rune without giving up on bad bytes: texts
// from the service and from configurations are not always valid UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ruvo::text {

struct Rune {
  std::string_view bytes;  // as they stand in the text
  // Nothing for a byte of an invalid sequence (stray, truncated, overlong,
  // surrogate, beyond U+10FFFF), which is a rune of its own, one byte wide.
  std::optional<char32_t> value;
};

class RuneReader {
 public:
  // The reader views `text`, which must outlive it.
  explicit RuneReader(std::string_view text) : text_(text) {}

  bool Done() const { return pos_ == text_.size(); }
  // The next rune; only while !Done().
  Rune Next();

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t validEnd_ = 0;  // text_[pos_, validEnd_) is valid UTF-8, when pos_ < validEnd_
};

}  // namespace ruvo::text
