// The hostname rule of ruvo_dns_record's plans: which change of hostname
// is a change of the record's name. Pure; safe from any thread.
#pragma once

#include <memory>
#include <string_view>

#include "framework/schema/schema.h"

namespace ruvo::provider {

// A record's name is its identity at the service (a record ID belongs to
// one root domain), so a new hostname replaces the record; letter case and
// surrounding blanks are no change of name.
std::shared_ptr<const framework::PlanModifier> hostnameChangeReplaces();

// Whether two hostnames name the same record: equal but for letter case and
// surrounding blanks.
bool sameHostname(std::string_view a, std::string_view b);

}  // namespace ruvo::provider
