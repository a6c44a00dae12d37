// Text helpers of the provider: trimming, ASCII case handling and quoting
// for diagnostics. All functions are pure and safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::provider {

// `text` without the Unicode white space at either end (tab, line feed,
// vertical tab, form feed, carriage return, space, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). Bytes that are
// not valid UTF-8 are never white space.
std::string trimSpace(std::string_view text);

// Record types and host names are ASCII, so only the ASCII letters change
// case here; every other byte passes unchanged.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// Whether `a` and `b` are equal when ASCII letters are compared without
// regard to case.
bool equalFold(std::string_view a, std::string_view b);

// `text` in double quotes as diagnostics show it: quotes and backslashes
// escaped, \a \b \f \n \r \t \v for those controls, \xNN for other ASCII
// controls and for bytes that are not valid UTF-8, \uNNNN or \UNNNNNNNN for
// other runes that are not printable; printable runes (letters, marks,
// numbers, punctuation, symbols and the ASCII space) are kept as they are.
std::string quote(std::string_view text);

}  // namespace ruvo::provider
