// Quoting of texts in diagnostics. Pure; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::provider {

// `text` in double quotes as diagnostics show it: quotes and backslashes
// escaped, \a \b \f \n \r \t \v for those controls, \xNN for other ASCII
// controls and for bytes that are not valid UTF-8, \uNNNN or \UNNNNNNNN for
// other runes that are not printable; printable runes (letters, marks,
// numbers, punctuation, symbols and the ASCII space) are kept as they are.
std::string quote(std::string_view text);

}  // namespace ruvo::provider
