// Keeping state stable against the service's own normalisation.
//
// The service answers with normalised values (upper-case record types,
// lower-case host names, canonical addresses, CNAME targets without the
// final dot, its default TTL for "no TTL"). Terraform requires the state
// after apply to equal every known planned value, and a refresh that
// rewrites a value the user configured shows a change forever. So where the
// service's value means the same as the reference value (the plan after an
// apply, the prior state after a refresh), the reference text is kept.
#pragma once

#include "internal/provider/resource_dns_record_model.h"

namespace ruvo::provider {

void keepEquivalentValues(const dnsRecordResourceModel& reference, dnsRecordResourceModel& next);

}  // namespace ruvo::provider
