// Escaping of a text as one URL path segment.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::client {

// Keeps ASCII letters, digits and "-._~$&+:=@"; every other byte becomes
// "%XX" with upper-case hexadecimal digits.
std::string escapePathSegment(std::string_view segment);

}  // namespace ruvo::client
