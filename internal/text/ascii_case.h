// Letter case of record types, host names and JSON member names: all
// ASCII, so only the ASCII letters change case; every other byte passes
// unchanged. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::text {

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// Whether `a` and `b` are equal when ASCII letters are compared without
// regard to case.
bool equalFold(std::string_view a, std::string_view b);

}  // namespace ruvo::text
