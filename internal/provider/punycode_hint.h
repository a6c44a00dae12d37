// Host names with letters outside ASCII: DNS holds them in their ASCII
// (Punycode) form, and a user who wrote "bücher.example" needs to be told
// that form, not only that the name was refused.
#pragma once

#include <memory>

#include "framework/schema/schema.h"

namespace ruvo::provider {

// `pattern` (a host name validator) whose refusal of a name with letters
// outside ASCII also names the name's ASCII form, when that form passes
// `pattern`. Every other outcome is `pattern`'s own. Safe from any thread.
std::shared_ptr<const framework::Validator> withPunycodeHint(
    std::shared_ptr<const framework::Validator> pattern);

}  // namespace ruvo::provider
