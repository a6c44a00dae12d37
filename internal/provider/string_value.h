// The typed value of a text the service returns. Pure; safe from any thread.
#pragma once

#include <string_view>

#include "framework/values/typed.h"

namespace ruvo::provider {

// Null for the empty text; otherwise known and holding `text` unchanged, so
// a text of blanks stays known.
framework::StringValue mapString(std::string_view text);

}  // namespace ruvo::provider
