// What makes two records of a domain the same record, and the texts that
// name one: for the duplicate guard (record_creations.h) and for reads that
// report a record the domain holds more than once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// What makes two records the same for a create: node name (letter case
// ignored), record type, and value as state would hold it; no value for a
// record without content.
struct RecordIdentity {
  std::string nodeName;
  std::string recordType;
  std::optional<std::string> value;

  static RecordIdentity Of(const client::CreateDNSRecordRequest& req);
  static RecordIdentity Of(const client::DNSRecord& record);
  // Same record: equal names and types, and equal values where `this` has one.
  bool Matches(const RecordIdentity& other) const;
  // The identity as messages name it.
  std::string Text() const;
  bool operator==(const RecordIdentity&) const = default;
  // Spelled out: the macOS toolchain's libc++ has no <=> for std::optional.
  bool operator<(const RecordIdentity& other) const {
    return std::tie(nodeName, recordType, value) <
           std::tie(other.nodeName, other.recordType, other.value);
  }
};

// A record's ID as import takes it: "<domain ID>/<record ID>".
std::string recordIDText(int64_t domainID, int64_t recordID);

// The warning for a record `recordID` that domain `domainID` holds more
// than once, the others being `others`; `ownRole` says what the record is
// to this run ("made by this run").
std::string heldTwiceWarning(const RecordIdentity& identity, int64_t domainID, int64_t recordID,
                             std::string_view ownRole, const std::vector<int64_t>& others);

}  // namespace ruvo::provider
