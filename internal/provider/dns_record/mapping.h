// Conversions between the ruvo_dns_record model and the service's wire
// records: reading model values into request fields, merging plan and prior
// state, deriving the node name, normalising a finished request, and mapping
// a returned record to state. Pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/values/typed.h"
#include "internal/provider/dns_record/model.h"
#include "internal/provider/record_content/canonical_content.h"
#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/record_request.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// The text trimmed; empty when null or unknown.
std::string stringFromOptional(const framework::StringValue& value);
// The number; 0 when null or unknown.
int64_t int64FromOptional(const framework::Int64Value& value);
// The boolean; absent when null or unknown.
std::optional<bool> knownBool(const framework::BoolValue& value);
// The text trimmed; absent when null, unknown or blank. This decides whether
// a record has content.
std::optional<std::string> trimmedContent(const framework::StringValue& value);

// The plan value when known, else the state value when known, else the plan
// value (null or unknown).
template <typename T>
framework::BasicValue<T> preferKnown(const framework::BasicValue<T>& planValue,
                                     const framework::BasicValue<T>& stateValue) {
  if (!planValue.IsKnown() && stateValue.IsKnown()) return stateValue;
  return planValue;
}
inline framework::StringValue preferKnownString(const framework::StringValue& planValue,
                                                const framework::StringValue& stateValue) {
  return preferKnown(planValue, stateValue);
}
inline framework::Int64Value preferKnownInt64(const framework::Int64Value& planValue,
                                              const framework::Int64Value& stateValue) {
  return preferKnown(planValue, stateValue);
}
inline framework::BoolValue preferKnownBool(const framework::BoolValue& planValue,
                                            const framework::BoolValue& stateValue) {
  return preferKnown(planValue, stateValue);
}

// The record's node name below `domainName`: a known "node_name" trimmed;
// else the trimmed hostname less "." and the domain name at its end (letter
// case ignored), empty for the zone apex, or the whole hostname when it lies
// outside the domain.
std::string recordNodeName(const framework::StringValue& nodeName,
                           const framework::StringValue& hostname, std::string_view domainName);

// The request as the client will send it: a CNAME's content as its host
// (client::withCNAMETargetAsHost), so that what state records of a write is
// what was sent.
client::CreateDNSRecordRequest normalizeDNSRecordCreateRequestForType(
    client::CreateDNSRecordRequest req);
// The same for the update of the record `prior` holds to what `plan` says,
// and two values left to the service: a TTL the record holds is not sent
// (the service keeps it, and may refuse one below its minimum that the
// record was given before), and a host that the plan drops from the record
// is sent empty, which clears it (an absent host would be kept).
client::UpdateDNSRecordRequest normalizeDNSRecordUpdateRequestForType(
    client::UpdateDNSRecordRequest req, const DNSRecordResourceModel& plan,
    const DNSRecordResourceModel& prior);

// The request that creates what `plan` declares in the domain `domainName`,
// as the client will send it (normalizeDNSRecordCreateRequestForType).
client::CreateDNSRecordRequest createRequestOf(const DNSRecordResourceModel& plan,
                                               std::string_view domainName);
// The request that updates the record `prior` holds to what `plan` says,
// each value the plan leaves unknown taken from `prior`
// (normalizeDNSRecordUpdateRequestForType).
client::UpdateDNSRecordRequest updateRequestOf(const DNSRecordResourceModel& plan,
                                               const DNSRecordResourceModel& prior,
                                               std::string_view domainName);

// The state of a record the service returned; "id" is left null for the
// caller to set.
DNSRecordResourceModel mapDNSRecordToState(const client::DNSRecord& record, bool dynamicIntent);

// The dynamic intent of a record being refreshed: a known "dynamic" as it
// is; otherwise true only for an A or AAAA record whose content is null or
// unknown.
bool inferDynamicIntentFromState(const framework::StringValue& recordType,
                                 const framework::StringValue& content,
                                 const framework::BoolValue& dynamic);

}  // namespace ruvo::provider
