// The service client's exchanges in the plugin's log: at DEBUG one line per
// request (method, path, status, duration, bytes) and one per retry
// (attempt, status or error, wait), at TRACE also the request and response
// bodies as the client redacts them.
#pragma once

#include <optional>
#include <string>

#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// Hides `apiKey` from every line of the plugin's log, and returns the client
// option that logs the client's exchanges, or nothing when the log is below
// DEBUG: the client then measures and copies nothing.
std::optional<client::Option> clientLogOption(const std::string& apiKey);

}  // namespace ruvo::provider
