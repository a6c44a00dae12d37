// The identifier of a ruvo_dns_record: the domain ID, "/", the record ID.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"

namespace ruvo::provider {

struct DNSRecordID {
  int64_t domainID = 0;
  int64_t recordID = 0;
};

// Parses "<domain ID>/<record ID>", both positive signed 64-bit decimals.
// Surrounding white space of the whole text, a sign and leading zeros are
// accepted; white space beside the "/" is not. Otherwise appends one error
// diagnostic, with `errorSummary` and the reason as detail, and returns
// nothing. Safe from any thread.
std::optional<DNSRecordID> parseDNSRecordID(std::string_view id, std::string_view errorSummary,
                                            framework::Diagnostics& diags);

// The canonical text of `id`: plain decimals, "%d/%d".
std::string formatDNSRecordID(const DNSRecordID& id);

}  // namespace ruvo::provider
