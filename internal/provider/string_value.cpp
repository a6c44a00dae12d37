/*
 * Turns the service's empty text into Null and copies other text, blanks included, unchanged.
 */
#include "internal/provider/string_value.h"

#include <string>

namespace ruvo::provider {

framework::StringValue mapString(std::string_view text) {
  if (text.empty()) return framework::StringValue::Null();
  return framework::StringValue::Of(std::string(text));
}

}  // namespace ruvo::provider
