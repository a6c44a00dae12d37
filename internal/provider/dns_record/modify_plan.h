// Planning of ruvo_dns_record beyond the framework's rules: what a change
// of the configuration does to the values the service derives, so that a
// plan shows what the apply will really do.
#pragma once

#include <memory>

#include "framework/schema/schema.h"

namespace ruvo::provider {

// A record's name is its identity at the service (a record ID belongs to
// one root domain), so a new hostname replaces the record; letter case and
// surrounding blanks are no change of name.
std::shared_ptr<const framework::PlanModifier> hostnameChangeReplaces();

}  // namespace ruvo::provider
