/*
 * Guards record creation with a per-domain picture of known records and creates under way. Begin
 * fills that picture through listed, refuses a matching create, and otherwise puts its identity in
 * flight. Finish must follow with the same request, to take the identity out again and remember
 * the result. Updated and Deleted bring this process's other writes into the picture. One mutex
 * guards all zones, and it is not held while a list request runs.
 */
#include "internal/provider/record_creations.h"

#include <algorithm>

#include "internal/provider/resource_dns_record_stable.h"
#include "internal/provider/text.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

std::string describe(const RecordIdentity& identity) {
  return "node name " + quote(identity.nodeName) + ", type " + quote(identity.recordType) +
         ", value " + quote(identity.value.value_or(""));
}

std::string alreadyHeld(int64_t domainID, int64_t recordID, const std::string& hostname,
                        const RecordIdentity& identity) {
  const std::string id = std::to_string(domainID) + "/" + std::to_string(recordID);
  return "Ruvo already holds this record (" + describe(identity) + "): ID " + quote(id) +
         ", hostname " + quote(hostname) +
         ". Creating it again would make a duplicate. To manage the existing record with "
         "Terraform, import it with an import block:\n\n  import {\n    to = <address of this "
         "resource>\n    id = \"" +
         id + "\"\n  }\n\nor with: terraform import <address of this resource> " + id;
}

}  // namespace

RecordIdentity RecordIdentity::Of(const client::CreateDNSRecordRequest& req) {
  const client::RecordType type(req.RecordType);
  // Both overloads must normalise name, type and value through the same steps, or a request would
  // not match the record it produced. " WWW " and "www" give one node name.
  RecordIdentity identity{text::toLower(text::trimSpace(req.NodeName)), type.Text(), std::nullopt};
  if (req.Content) identity.value = comparableContent(type, *req.Content, req.Host);
  return identity;
}

RecordIdentity RecordIdentity::Of(const client::DNSRecord& record) {
  const client::RecordType type(record.RecordType);
  return {text::toLower(text::trimSpace(record.NodeName)), type.Text(),
          comparableContent(type, record.Content, record.Host)};
}

// Not symmetric: a create without a value matches each record of its name and type, while one with
// value "a" does not match an identity that has none.
bool RecordIdentity::Matches(const RecordIdentity& other) const {
  return nodeName == other.nodeName && recordType == other.recordType &&
         (!value || value == other.value);
}

RecordCreations::RecordCreations(std::shared_ptr<const client::Client> api)
    : api_(std::move(api)) {}

client::Result<std::optional<std::string>> RecordCreations::Begin(
    stop::Token ctx, int64_t domainID, const client::CreateDNSRecordRequest& req) {
  const RecordIdentity identity = RecordIdentity::Of(req);
  std::unique_lock lock(mu_);
  // listed may release the lock, but holds it again on return. From here to the push_back it stays
  // held, so two threads creating the same value cannot both pass the checks.
  if (client::Error err = listed(ctx, domainID, lock)) return {std::nullopt, std::move(err)};
  Zone& zone = zones_[domainID];
  if (identity.value) {
    for (const auto& [recordID, known] : zone.records) {
      if (identity.Matches(known.identity)) {
        return {alreadyHeld(domainID, recordID, known.hostname, identity), {}};
      }
    }
    for (const RecordIdentity& other : zone.inFlight) {
      if (identity.Matches(other)) {
        return {"Another resource of this run creates the same record (" + describe(identity) +
                    "); a zone holds a name, type and value once.",
                {}};
      }
    }
  }
  zone.inFlight.push_back(identity);
  return {};
}

client::Result<client::DNSRecord> RecordCreations::Finish(
    int64_t domainID, const client::CreateDNSRecordRequest& req,
    client::Result<client::DNSRecord> created) {
  const RecordIdentity identity = RecordIdentity::Of(req);
  if (created.err && client::IsOutcomeUnknown(created.err)) {
    if (std::optional<client::DNSRecord> found = settle(stop::Token(), domainID, identity)) {
      created = {std::move(*found), {}};
    }
  }
  // Runs for failed creates too; an identity left in flight would make Begin refuse the next
  // attempt at the same value.
  land(domainID, identity);
  // Updated takes mu_ itself, so the lock must not be held here.
  if (!created.err) Updated(created.value);
  return created;
}

void RecordCreations::Updated(const client::DNSRecord& record) {
  std::lock_guard lock(mu_);
  auto zone = zones_.find(record.DomainID);
  if (zone != zones_.end() && zone->second.listed) remember(zone->second, record);
}

void RecordCreations::Deleted(int64_t domainID, int64_t recordID) {
  std::lock_guard lock(mu_);
  auto zone = zones_.find(domainID);
  if (zone != zones_.end()) zone->second.records.erase(recordID);
}

client::Error RecordCreations::listed(stop::Token ctx, int64_t domainID,
                                      std::unique_lock<std::mutex>& lock) {
  auto idle = [this, domainID] { return !zones_[domainID].listing; };
  if (!changed_.wait(lock, ctx, idle)) {
    return client::Error::New("stopped before the domain's records were listed");
  }
  if (zones_[domainID].listed) return {};
  // Set before the unlock, so that other creates in this domain wait instead of sending a second
  // list.
  zones_[domainID].listing = true;
  lock.unlock();
  auto records = api_->ListDNSRecords(ctx, domainID);
  lock.lock();
  Zone& zone = zones_[domainID];
  // Cleared and announced before the error check; otherwise waiters would hang after a failed
  // list. With listed still false, the next waiter sends the list itself.
  zone.listing = false;
  changed_.notify_all();
  if (records.err) {
    return client::Error::Wrap("listing the domain's records, to create no record twice: ",
                               std::move(records.err));
  }
  zone.listed = true;
  for (const client::DNSRecord& record : records.value) remember(zone, record);
  return {};
}

void RecordCreations::remember(Zone& zone, const client::DNSRecord& record) {
  zone.records.insert_or_assign(record.ID, Known{RecordIdentity::Of(record), record.Hostname});
}

void RecordCreations::land(int64_t domainID, const RecordIdentity& identity) {
  std::lock_guard lock(mu_);
  std::vector<RecordIdentity>& inFlight = zones_[domainID].inFlight;
  // Compares with full equality and erases one entry: of two creates without a value at one name
  // and type, the other stays in flight.
  auto it = std::find(inFlight.begin(), inFlight.end(), identity);
  if (it != inFlight.end()) inFlight.erase(it);
}

std::optional<client::DNSRecord> RecordCreations::settle(stop::Token ctx, int64_t domainID,
                                                         const RecordIdentity& identity) {
  auto records = api_->ListDNSRecords(ctx, domainID);
  if (records.err) return std::nullopt;
  std::lock_guard lock(mu_);
  const Zone& zone = zones_[domainID];
  for (client::DNSRecord& record : records.value) {
    // A record already in the picture is not this create's result. Without that test, a create
    // without a value could take an older record of the same name and type as its own.
    if (!zone.records.contains(record.ID) && identity.Matches(RecordIdentity::Of(record))) {
      return std::move(record);
    }
  }
  return std::nullopt;
}

}  // namespace ruvo::provider
