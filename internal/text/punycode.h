// Punycode (RFC 3492) and the ASCII form of host names that DNS holds for
// names with letters outside ASCII ("bücher.example" is held as
// "xn--bcher-kva.example"). Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruvo::text {

// The Punycode encoding of `label`'s code points, without the "xn--" prefix;
// basic (ASCII) code points are kept as they are. Nothing when the encoding
// overflows, which only labels far longer than DNS allows can make it do.
std::optional<std::string> punycodeEncode(std::u32string_view label);

// `hostname` with every label that holds a rune outside ASCII replaced by
// "xn--" and the Punycode of the label, its ASCII letters lower-cased; other
// labels stay as they are. Letters outside ASCII are encoded as written: no
// Unicode case mapping or normalisation is applied. Nothing when `hostname`
// is not valid UTF-8.
std::optional<std::string> asciiHostname(std::string_view hostname);

}  // namespace ruvo::text
