// The JSON body of a record create or update.
#pragma once

#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/json_codec.h"

namespace ruvo::client {

// The upsert payload for `req`, members in wire order ("nodeName",
// "recordType", "content", "ipv4Address", "ipv6Address", "ttl", "state",
// "group", "host"), each left out when empty or absent except "recordType"
// (and "host" when the request clears it).
// The type is sent trimmed and upper-cased; trimmed, non-empty content is
// sent under the key its type calls for: "ipv4Address" for A, "ipv6Address"
// for AAAA, "host" for CNAME (replacing the caller's host), else "content".
JSON buildDNSRecordUpsertPayload(const DNSRecordRequest& req);

}  // namespace ruvo::client
