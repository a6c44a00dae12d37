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

#include <optional>
#include <string>
#include <string_view>

#include "internal/provider/dns_record/model.h"
#include "internal/provider/record_content/canonical_content.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// Whether two "content" values are the same value of a `type` record: equal
// once reduced to the form state holds (surrounding blanks and parentheses
// gone, canonical address text, a CNAME target without its final dot), a
// CNAME target also without regard to letter case, MX, SRV, CAA, NS and PTR
// content as comparableContent reads it. Null and blank content are alike;
// unknown content is like nothing.
bool sameContent(const client::RecordType& type, const framework::StringValue& a,
                 const framework::StringValue& b);

// Whether the record `held` (its state) already has `content`, not blank,
// of the record type `type`, in any form of its value.
bool holdsContent(const DNSRecordResourceModel& held, const client::RecordType& type,
                  const framework::StringValue& content);

void keepEquivalentValues(const DNSRecordResourceModel& reference, DNSRecordResourceModel& next);

// A TTL of 0 leaves the TTL to the service. A new record planned so must
// come out of the apply with the 0 the plan promised, whatever number the
// service chose; a refresh then records that number, and the plan keeps it
// while the configuration says 0, so a TTL changed at the service is never
// hidden behind the 0.
void keepPlannedServiceTTL(const DNSRecordResourceModel& plan, DNSRecordResourceModel& next);

}  // namespace ruvo::provider
