// How a refused record write is recognised and reported: the service's
// refusal of a record without an address, and the one diagnostic of a failed
// create or update. Pure apart from appending to the given diagnostics; safe
// from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "internal/ruvoclient/error.h"

namespace ruvo::provider {

// True when err's cause chain holds the service's validation failure (status
// 400 or 505, type "Validation Exception") about a missing or invalid
// address.
bool isUnsupportedEmptyContentError(const client::Error& err);

// Appends the error diagnostic of a failed write. `operation` is "create" or
// "update"; `content` is the content the request carried, if any. When the
// service itself refused the write, the detail also names the operation, the
// record type and the content.
void addDNSRecordWriteDiagnostic(std::string_view operation, std::string_view recordType,
                                 const std::optional<std::string>& content,
                                 const client::Error& err, framework::Diagnostics& diagnostics);

}  // namespace ruvo::provider
