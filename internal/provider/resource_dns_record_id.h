// The identifier of a ruvo_dns_record: the domain ID, "/", the record ID.
#pragma once

#include <cstdint>
#include <string_view>

#include "internal/ruvoclient/error.h"

namespace ruvo::provider {

struct DNSRecordID {
  int64_t domainID = 0;
  int64_t recordID = 0;
  client::Error err;  // on error both IDs are 0
};

// Parses "<domain ID>/<record ID>", both positive signed 64-bit decimals.
// Surrounding white space of the whole text, a sign and leading zeros are
// accepted; white space beside the "/" is not. Pure; safe from any thread.
DNSRecordID parseDNSRecordID(std::string_view id);

}  // namespace ruvo::provider
