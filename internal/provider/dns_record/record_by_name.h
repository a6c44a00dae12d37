// Which record of a zone an import ID that names a record picks: the one
// record of that hostname (letter case aside) and type, or, with content,
// the one whose content is the same value in the form state holds
// (comparableContent). When several records or none fit, the refusal says
// what the zone holds at the name: each record with its type, ID, content
// and the import ID that picks it. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "internal/provider/dns_record/import_id.h"
#include "internal/provider/dns_record/record_id.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// `zone`: every record of the root domain `root`, in the order to list
// them. `importID`: the ID as given, for the refusal. Nothing when no one
// record fits; one error is then appended.
std::optional<DNSRecordID> pickRecordByName(const std::vector<client::DNSRecord>& zone,
                                            const client::RootDomain& root,
                                            const DNSRecordName& name, std::string_view importID,
                                            framework::Diagnostics& diags);

}  // namespace ruvo::provider
