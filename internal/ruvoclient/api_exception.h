// Detection of the exception envelope in a response body.
#pragma once

#include <optional>
#include <string_view>

#include "internal/ruvoclient/error.h"
#include "internal/ruvoclient/json_codec.h"

namespace ruvo::client {

// The failure that `payload` reports, nested under "exception" (taken as it
// is, even when empty) or at the top level (taken only with a non-zero
// "statusCode" and a non-empty "type"); nothing for any other body, including
// one that is not a JSON object.
std::optional<APIError> parseAPIException(std::string_view payload);
// The same for a body already parsed.
std::optional<APIError> apiExceptionIn(const JSON& payload);

}  // namespace ruvo::client
