// The service client's exchanges in the plugin's log: at DEBUG one line per
// request (method, path, status, duration, bytes), at TRACE also the request
// and response bodies as the client redacts them.
#pragma once

#include <optional>

#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// The client option that logs its exchanges, or nothing when the log is
// below DEBUG: the client then measures and copies nothing.
std::optional<client::Option> clientLogOption();

}  // namespace ruvo::provider
