// How a refused record write is recognised and reported: the service's
// refusal of a record without an address, and the one diagnostic of a failed
// create or update. Pure apart from appending to the given diagnostics; safe
// from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/error.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// True when err's cause chain holds the service's validation failure (status
// 400 or 505, type "Validation Exception") about a missing or invalid
// address.
bool isUnsupportedEmptyContentError(const client::Error& err);

// Appends the error diagnostic of a failed write. `operation` is "create" or
// "update"; `content` is the content the request carried, if any. When the
// service itself refused the write, the detail also names the operation, the
// record type and the content.
void addDNSRecordWriteDiagnostic(std::string_view operation, const client::RecordType& recordType,
                                 const std::optional<std::string>& content,
                                 const client::Error& err, framework::Diagnostics& diagnostics);

// Appends the error diagnostic of a failed create of `req` under `root`.
// When the request may have reached the service all the same
// (client::IsOutcomeUnknown) and the record was not found afterwards, the
// detail says so, and how the record is adopted should it show up.
void addDNSRecordCreateDiagnostic(const client::CreateDNSRecordRequest& req,
                                  const client::RootDomain& root, std::string_view hostname,
                                  const client::Error& err, framework::Diagnostics& diagnostics);

}  // namespace ruvo::provider
