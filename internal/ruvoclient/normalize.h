// Reduction of zone-file style record content to its value.
#pragma once

#include "internal/ruvoclient/client.h"

namespace ruvo::client {

// When the trimmed Content is a whole zone-file line ("www.example.com. 300
// IN A 192.0.2.1"), replaces it by its trimmed value ("192.0.2.1"); any other
// content stays exactly as received. No other field is touched.
void normalizeDNSRecord(DNSRecord& record);

}  // namespace ruvo::client
