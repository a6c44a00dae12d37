// Trimming of Unicode white space, as every text the client trims needs it.
#pragma once

#include <string_view>

namespace ruvo::client {

// `text` without the Unicode white space (White_Space property) at either
// end. Bytes that are not valid UTF-8 are never white space. The result views
// `text`.
std::string_view trimSpace(std::string_view text);

}  // namespace ruvo::client
