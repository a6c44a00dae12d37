/*
 * Returns valid text as it is and runs the repairing pass only otherwise.
 */
#include "framework/server/valid_utf8.h"

#include <utf8.h>

namespace framework::server {

std::string ValidUTF8(std::string_view text) {
  if (utf8::is_valid(text)) return std::string(text);
  return utf8::replace_invalid(text);
}

}  // namespace framework::server
