// Texts that leave the plugin in a protocol string field must be valid UTF-8:
// Terraform refuses a whole message over one bad byte, and diagnostics carry
// service answers and library messages.
#pragma once

#include <string>
#include <string_view>

namespace framework::server {

// `text` with each sequence that is not valid UTF-8 replaced by U+FFFD.
std::string ValidUTF8(std::string_view text);

}  // namespace framework::server
