// Pairs of ruvo_dns_record attributes that must agree because the service
// stores one value for both: the hostname and an explicit node name, a
// CNAME's host and its content, and a group the service cannot clear. A
// configuration that contradicts them would be written and then come back
// different, so it is refused before anything is sent.
//
// Each check appends at most one error diagnostic, on the attribute the user
// would change, and returns whether the pair agrees; values that are null or
// not known yet pass. Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "internal/provider/dns_record/model.h"

namespace ruvo::provider {

// A known "node_name" must name the record that "hostname" names: hostname
// is node_name, ".", and the root domain (the domain alone for an empty
// node_name). Without `domainName`, only what the hostname shows is checked:
// a non-empty node_name followed by "." must begin it.
bool checkNodeNameMatchesHostname(const DNSRecordResourceModel& config,
                                  std::optional<std::string_view> domainName,
                                  framework::Diagnostics& diags);

// A CNAME stores its target once; a configured "host" must be the same
// target as "content" (letter case and one final "." aside).
bool checkCNAMEHostMatchesContent(const DNSRecordResourceModel& config,
                                  framework::Diagnostics& diags);

// The service keeps a record's group when a write leaves it empty, so a
// configured empty group cannot replace a prior non-empty one.
bool checkGroupNotCleared(const DNSRecordResourceModel& config, const DNSRecordResourceModel& prior,
                          framework::Diagnostics& diags);

}  // namespace ruvo::provider
