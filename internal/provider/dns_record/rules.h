// The content rules of ruvo_dns_record: record type normalisation, static or
// dynamic intent, the content each record type accepts, and the service's
// minimum TTL. Used at plan time, where values may still be unknown, and
// again at apply time on the assembled request.
//
// Pure functions: their only effect is appending error diagnostics, without
// attribute path, to the list they are given. Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "framework/values/typed.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// What the rules read from a configured value; nothing while they cannot
// judge it yet.
//
// The type; nothing while "record_type" is null or unknown.
std::optional<client::RecordType> knownRecordType(const framework::StringValue& value);
// The content trimmed, itself absent when null or blank; nothing while
// "content" is unknown.
std::optional<std::optional<std::string>> knownContent(const framework::StringValue& content);

// Whether the record is dynamic (written without content, its address left
// to the service) or static. Only A and AAAA records without content can be
// dynamic; "dynamic" = true with content, or on another type, is an error:
// one error diagnostic is appended and nothing returned.
std::optional<bool> resolveDynamicIntent(const client::RecordType& recordType,
                                         const framework::StringValue& content,
                                         const framework::BoolValue& dynamic,
                                         framework::Diagnostics& diagnostics);

// Whether the planned content suits the record type; otherwise appends one
// error diagnostic and returns false. `content` is as knownContent gives it:
// nothing while unknown (which passes; apply checks it again), else the
// trimmed text or none. MX, SRV, CAA, NS and PTR content must have its
// type's DNS form (content_form.h); the refusal says what is wrong and shows
// the form with an example.
bool validatePlannedDNSRecordContent(const client::RecordType& recordType,
                                     const std::optional<std::optional<std::string>>& content,
                                     bool dynamicIntent, framework::Diagnostics& diagnostics);
// The same with known content, as at apply time.
bool validateDNSRecordContentForType(const client::RecordType& recordType,
                                     const std::optional<std::string>& content, bool dynamicIntent,
                                     framework::Diagnostics& diagnostics);

// Applies validateRecordTTLSeconds to a known "ttl".
void validateDNSRecordTTL(const framework::Int64Value& ttl, framework::Diagnostics& diagnostics);
// Refuses a TTL from 1 to 89 seconds; 0 leaves the choice to the service.
bool validateRecordTTLSeconds(int64_t ttl, framework::Diagnostics& diagnostics);

}  // namespace ruvo::provider
