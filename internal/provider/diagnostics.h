// The summary rule for diagnostics that report a failed service call, and
// the test for the service's not-found answer: where the client's errors
// become diagnostics.
#pragma once

#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "internal/ruvoclient/error.h"

namespace ruvo::provider {

// `defaultSummary`, followed by " (authentication failed)" when the first
// APIError along err's cause chain has status 401 or 403, or by
// " (not found)" when it has status 404 and a type that, trimmed and
// lower-cased, contains "not found". Otherwise `defaultSummary` unchanged.
std::string diagnosticSummary(std::string_view defaultSummary, const client::Error& err);

// Appends the error diagnostic of a failed service call: the summary that
// diagnosticSummary makes of `defaultSummary`, the error's text as detail.
void addServiceError(framework::Diagnostics& diags, std::string_view defaultSummary,
                     const client::Error& err);

// Whether the service reported what was asked for as not found: an APIError
// with status 404 along err's cause chain. A 404 without the service's error
// body is a plain failure, not this.
bool isNotFound(const client::Error& err);

}  // namespace ruvo::provider
