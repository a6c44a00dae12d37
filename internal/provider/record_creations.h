// Creates that never make a record twice.
//
// Before its first create in a domain, the process lists the domain's
// records once, and keeps that picture current with its own creates,
// updates and deletes. A create of a record the domain already holds (same
// name, type and value) is refused with the record's ID and how to adopt
// it; several values at one name and type stay allowed. A create whose
// outcome is unknown (the request may have reached the service, but no
// readable answer came back) is settled by listing the domain again: a
// record that was not there before and matches is the one made.
//
// A record declared without content (a dynamic address) has no value to
// compare: it is never refused, and its create settles on name and type.
//
// Thread-safe: creates in one domain wait for the one first list.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "stop/condition.h"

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
  bool operator==(const RecordIdentity&) const = default;
};

class RecordCreations {
 public:
  explicit RecordCreations(std::shared_ptr<const client::Client> api);

  // Before sending `req` to domain `domainID`: nothing when the create may
  // go ahead (it is then in flight until Finish), else why it may not: the
  // identical record the domain holds, or the same create already in flight
  // in this process. An error when the domain's records cannot be listed.
  client::Result<std::optional<std::string>> Begin(stop::Token ctx, int64_t domainID,
                                                   const client::CreateDNSRecordRequest& req);
  // After the create that Begin let through: `created` as it stands, or,
  // when its outcome is unknown, the record found made by it.
  // The settling list is sent even once Terraform is stopping: a record
  // that landed must not be left at the service without state.
  client::Result<client::DNSRecord> Finish(int64_t domainID,
                                           const client::CreateDNSRecordRequest& req,
                                           client::Result<client::DNSRecord> created);

  // This process changed or deleted a record of the domain.
  void Updated(const client::DNSRecord& record);
  void Deleted(int64_t domainID, int64_t recordID);

 private:
  struct Known {
    RecordIdentity identity;
    std::string hostname;
  };
  struct Zone {
    bool listed = false;
    bool listing = false;  // a first list is in flight
    std::unordered_map<int64_t, Known> records;
    std::vector<RecordIdentity> inFlight;
  };

  // The zone of `domainID`, listed; with `lock` held on return.
  client::Error listed(stop::Token ctx, int64_t domainID, std::unique_lock<std::mutex>& lock);
  void remember(Zone& zone, const client::DNSRecord& record);
  void land(int64_t domainID, const RecordIdentity& identity);
  // The record of an unknown create, if a new list shows it.
  std::optional<client::DNSRecord> settle(stop::Token ctx, int64_t domainID,
                                          const RecordIdentity& identity);

  std::shared_ptr<const client::Client> api_;
  std::mutex mu_;
  stop::Condition changed_;
  std::unordered_map<int64_t, Zone> zones_;
};

}  // namespace ruvo::provider
