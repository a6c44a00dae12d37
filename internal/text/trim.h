// Trimming of Unicode white space, wherever a text is trimmed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruvo::text {

// `text` without the Unicode white space (White_Space property: tab, line
// feed, vertical tab, form feed, carriage return, space, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at
// either end. Bytes that are not valid UTF-8 are never white space. The
// result views `text`.
std::string_view trimSpace(std::string_view text);

// `text` trimmed, or nothing when no text is left.
std::optional<std::string> trimmedUnlessBlank(std::string_view text);

}  // namespace ruvo::text
