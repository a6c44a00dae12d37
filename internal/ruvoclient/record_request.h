// What a record request holds as the service will store it: its content
// trimmed, and a CNAME's target as its host. The payload is built by these
// rules, and the provider records in state what they make of a request.
// Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "internal/ruvoclient/client.h"

namespace ruvo::client {

// The content trimmed; absent when absent or blank.
std::optional<std::string> normalizeOptionalContentString(
    const std::optional<std::string>& content);

// A CNAME request (type compared trimmed, letter case ignored) with content
// gets that trimmed content as its host, where the service keeps a CNAME's
// target; every other request is returned as it is.
DNSRecordRequest withCNAMETargetAsHost(DNSRecordRequest req);

}  // namespace ruvo::client
