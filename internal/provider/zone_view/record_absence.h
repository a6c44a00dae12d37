// Whether a record the service answered "not found" for is really gone.
//
// A 404 alone proves nothing: a base_url that misses the API's version gets
// the service's own not-found envelope for every path, and reading that as
// "deleted" would drop every record from state and make the next apply
// create each one a second time. So a record counts as gone only when a list
// the service answered lacks it: the domain's record list, or, when the
// domain itself is not found, the account's domain list without the domain.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

// Settles a not-found answer (`notFound`, an APIError with status 404) for
// the record, given the domain's record list made after it (`records`, as
// ListDNSRecords answered): nothing when the record is gone, the record when the domain's
// list holds it after all, or an error that says what was tried and names
// the base URL when no list answered; that error holds no APIError, so that
// it reads as a failure, never as the record's absence.
client::Result<std::optional<client::DNSRecord>> confirmRecordGone(
    const client::Client& api, stop::Token ctx, int64_t domainID, int64_t recordID,
    const client::Error& notFound, const client::Result<std::vector<client::DNSRecord>>& records);

}  // namespace ruvo::provider
