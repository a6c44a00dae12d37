#include "internal/provider/zone_view/record_creations.h"

#include <algorithm>

#include "internal/provider/quote.h"
#include "internal/provider/record_content/canonical_content.h"
#include "internal/ruvoclient/paths.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

std::string describe(const RecordIdentity& identity) {
  return "node name " + quote(identity.nodeName) + ", type " + quote(identity.recordType) +
         ", value " + quote(identity.value.value_or(""));
}

std::string idText(int64_t domainID, int64_t recordID) {
  return std::to_string(domainID) + "/" + std::to_string(recordID);
}

std::string alreadyHeld(int64_t domainID, int64_t recordID, const std::string& hostname,
                        const RecordIdentity& identity) {
  const std::string id = idText(domainID, recordID);
  return "Ruvo already holds this record (" + describe(identity) + "): ID " + quote(id) +
         ", hostname " + quote(hostname) +
         ". Creating it again would make a duplicate. To manage the existing record with "
         "Terraform, import it with an import block:\n\n  import {\n    to = <address of this "
         "resource>\n    id = \"" +
         id + "\"\n  }\n\nor with: terraform import <address of this resource> " + id +
         "\n\nIf that record is this resource's own, being replaced under lifecycle { "
         "create_before_destroy = true } (terraform apply -replace, replace_triggered_by, or a "
         "tainted record): Terraform creates the new record before it deletes the old one, and "
         "hands the create no trace of the record it replaces, so the provider cannot tell it "
         "from a record made outside Terraform. Replace it without create_before_destroy (the old "
         "record is deleted first), or change one of its values in the same apply.";
}

}  // namespace

std::string heldTwiceWarning(const RecordIdentity& identity, int64_t domainID, int64_t recordID,
                             std::string_view ownRole, const std::vector<int64_t>& others) {
  std::string ids;
  for (const int64_t other : others) {
    ids += (ids.empty() ? "" : ", ") + quote(idText(domainID, other));
  }
  return "Ruvo holds this record (" + describe(identity) + ") more than once: ID " +
         quote(idText(domainID, recordID)) + ", " + std::string(ownRole) + ", and " + ids +
         ". Another Terraform run or another client created the same record, perhaps at the same "
         "time: Ruvo has no create that refuses a record it already holds. Keep one: delete the "
         "others, or remove them first from the state of the configuration that manages them "
         "(terraform state rm).";
}

RecordIdentity RecordIdentity::Of(const client::CreateDNSRecordRequest& req) {
  const client::RecordType type(req.RecordType);
  RecordIdentity identity{text::toLower(text::trimSpace(req.NodeName)), type.Text(), std::nullopt};
  if (req.Content) identity.value = comparableContent(type, *req.Content, req.Host);
  return identity;
}

RecordIdentity RecordIdentity::Of(const client::DNSRecord& record) {
  const client::RecordType type(record.RecordType);
  return {text::toLower(text::trimSpace(record.NodeName)), type.Text(),
          comparableContent(type, record.Content, record.Host)};
}

bool RecordIdentity::Matches(const RecordIdentity& other) const {
  return nodeName == other.nodeName && recordType == other.recordType &&
         (!value || value == other.value);
}

RecordCreations::RecordCreations(std::shared_ptr<const client::Client> api,
                                 Clock::duration freshFor)
    : api_(std::move(api)), freshFor_(freshFor) {}

client::Result<std::optional<std::string>> RecordCreations::Begin(
    stop::Token ctx, int64_t domainID, const client::CreateDNSRecordRequest& req) {
  const RecordIdentity identity = RecordIdentity::Of(req);
  std::unique_lock lock(mu_);
  if (client::Error err = listedSince(ctx, domainID, Clock::now() - freshFor_, lock)) {
    return err;
  }
  Zone& zone = zones_[domainID];
  if (identity.value) {
    for (const auto& [recordID, known] : zone.records) {
      if (identity.Matches(known.identity)) {
        return alreadyHeld(domainID, recordID, known.hostname, identity);
      }
    }
    for (const Pending& other : zone.inFlight) {
      if (identity.Matches(other.identity)) {
        return std::optional<std::string>("Another resource of this run creates the same record (" +
                                          describe(identity) +
                                          "); a zone holds a name, type and value once.");
      }
    }
  }
  zone.inFlight.push_back({identity, *zone.listedAt, Clock::now()});
  return std::nullopt;
}

RecordCreations::Landed RecordCreations::Finish(stop::Token ctx, int64_t domainID,
                                                const client::CreateDNSRecordRequest& req,
                                                client::Result<client::DNSRecord> created) {
  const Pending pending = pendingOf(domainID, RecordIdentity::Of(req));
  if (!created.error()) {
    std::lock_guard lock(mu_);
    if (!mayBeMadeBy(zones_[domainID], created.value().ID, pending)) {
      created = client::Error::OutcomeUnknown(client::Error::WithoutRecord(client::Error::New(
          "Ruvo answered POST " + client::recordsPath(domainID) + " without the record: record " +
          idText(domainID, created.value().ID) + ", which the domain held before this create")));
    }
  }
  const bool unknown = created.error() && client::IsOutcomeUnknown(created.error());
  if (unknown) {
    if (std::optional<client::DNSRecord> found = settle(domainID, pending)) {
      created = std::move(*found);
    }
  }
  const Clock::time_point landedAt = Clock::now();
  std::unique_lock lock(mu_);
  land(zones_[domainID], pending.identity);
  Landed landed{std::move(created), std::nullopt};
  if (landed.created.error()) return landed;
  const client::DNSRecord& record = landed.created.value();
  zones_[domainID].made.insert(record.ID);
  remember(zones_[domainID], record, landedAt);
  // The settling list came after the create; otherwise a check that had
  // grown old by the time the create landed, or a slow answer, calls for
  // another look.
  if (!unknown) {
    const bool checkedLongAgo = landedAt - pending.checkedAt > freshFor_;
    if (!checkedLongAgo && landedAt - pending.begunAt <= kSlowAnswer) return landed;
    if (listedSince(ctx, domainID, landedAt, lock)) return landed;  // the record stands anyway
  }
  landed.twins = twinsOf(zones_[domainID], record);
  return landed;
}

void RecordCreations::Updated(const client::DNSRecord& record) {
  std::lock_guard lock(mu_);
  auto zone = zones_.find(record.DomainID);
  if (zone != zones_.end() && zone->second.listedAt) remember(zone->second, record, Clock::now());
}

void RecordCreations::Deleted(int64_t domainID, int64_t recordID) {
  std::lock_guard lock(mu_);
  auto zone = zones_.find(domainID);
  if (zone == zones_.end()) return;
  zone->second.records.erase(recordID);
  zone->second.deleted[recordID] = Clock::now();
}

client::Error RecordCreations::listedSince(stop::Token ctx, int64_t domainID,
                                           Clock::time_point notBefore,
                                           std::unique_lock<std::mutex>& lock) {
  auto idle = [this, domainID] { return !zones_[domainID].listing; };
  if (!changed_.wait(lock, ctx, idle)) {
    return client::Error::New("stopped before the domain's records were listed");
  }
  const std::optional<Clock::time_point> listedAt = zones_[domainID].listedAt;
  if (listedAt && *listedAt >= notBefore) return {};
  zones_[domainID].listing = true;
  const Clock::time_point started = Clock::now();
  lock.unlock();
  auto records = api_->ListDNSRecords(ctx, domainID);
  lock.lock();
  Zone& zone = zones_[domainID];
  zone.listing = false;
  changed_.notify_all();
  if (records.error()) {
    return client::Error::Wrap("listing the domain's records, to create no record twice: ",
                               records.error());
  }
  merge(zone, records.value(), started);
  return {};
}

void RecordCreations::merge(Zone& zone, const std::vector<client::DNSRecord>& records,
                            Clock::time_point started) {
  std::unordered_set<int64_t> listed;
  for (const client::DNSRecord& record : records) listed.insert(record.ID);
  // What the process knew before the list and the list lacks is gone.
  std::erase_if(zone.records, [&](const auto& entry) {
    return entry.second.since < started && !listed.contains(entry.first);
  });
  for (const client::DNSRecord& record : records) {
    auto deleted = zone.deleted.find(record.ID);
    if (deleted != zone.deleted.end() && deleted->second >= started) continue;
    remember(zone, record, started);
  }
  if (!zone.listedAt || *zone.listedAt < started) zone.listedAt = started;
}

void RecordCreations::remember(Zone& zone, const client::DNSRecord& record,
                               Clock::time_point since) {
  auto [entry, added] = zone.records.try_emplace(record.ID, Known{{}, {}, since});
  entry->second.identity = RecordIdentity::Of(record);
  entry->second.hostname = record.Hostname;
}

RecordCreations::Pending RecordCreations::pendingOf(int64_t domainID,
                                                    const RecordIdentity& identity) {
  std::lock_guard lock(mu_);
  for (const Pending& pending : zones_[domainID].inFlight) {
    if (pending.identity == identity) return pending;
  }
  return {identity, Clock::time_point::min(), Clock::now()};
}

void RecordCreations::land(Zone& zone, const RecordIdentity& identity) {
  auto it = std::find_if(zone.inFlight.begin(), zone.inFlight.end(),
                         [&](const Pending& pending) { return pending.identity == identity; });
  if (it != zone.inFlight.end()) zone.inFlight.erase(it);
}

std::optional<client::DNSRecord> RecordCreations::settle(int64_t domainID, const Pending& pending) {
  const Clock::time_point started = Clock::now();
  auto records = api_->ListDNSRecords(stop::Token(), domainID);
  if (records.error()) return std::nullopt;
  std::lock_guard lock(mu_);
  Zone& zone = zones_[domainID];
  std::optional<client::DNSRecord> found;
  for (const client::DNSRecord& record : records.value()) {
    if (mayBeMadeBy(zone, record.ID, pending) &&
        pending.identity.Matches(RecordIdentity::Of(record))) {
      found = record;
      break;
    }
  }
  merge(zone, records.value(), started);
  return found;
}

bool RecordCreations::mayBeMadeBy(const Zone& zone, int64_t recordID,
                                  const Pending& pending) const {
  if (zone.made.contains(recordID)) return false;
  auto known = zone.records.find(recordID);
  return known == zone.records.end() || known->second.since > pending.checkedAt;
}

std::optional<std::string> RecordCreations::twinsOf(const Zone& zone,
                                                    const client::DNSRecord& made) const {
  const RecordIdentity identity = RecordIdentity::Of(made);
  std::vector<int64_t> others;
  for (const auto& [recordID, known] : zone.records) {
    if (recordID != made.ID && !zone.made.contains(recordID) && known.identity == identity) {
      others.push_back(recordID);
    }
  }
  if (others.empty()) return std::nullopt;
  std::sort(others.begin(), others.end());
  return heldTwiceWarning(identity, made.DomainID, made.ID, "made by this run", others);
}

}  // namespace ruvo::provider
