/*
 * Keeps the per-domain picture by merging lists that run without the lock with writes that happen
 * meanwhile. Each list is stamped with the time before its request, and that stamp is compared
 * with the times of records and deletions to decide which side is newer. ListedSince lets one
 * caller list while the others wait; List always sends its own request. Writes drop the domain's
 * read share, so later reads need a list that starts after the write.
 */
#include "internal/provider/zone_view/zone_records.h"

#include <algorithm>

namespace ruvo::provider {

ZoneRecords::ZoneRecords(std::shared_ptr<const client::Client> api) : api_(std::move(api)) {}

ZoneRecords::Zone& ZoneRecords::Of(int64_t domainID, const Lock& /*held*/) {
  return zones_[domainID];
}

ZoneRecords::Listed ZoneRecords::ListedSince(stop::Token ctx, int64_t domainID,
                                             Clock::time_point notBefore, Lock& lock) {
  // A zone, once made, stays where it is (zones are never erased).
  Zone& zone = zones_[domainID];
  if (!changed_.wait(lock, ctx, [&zone] { return !zone.listing; })) {
    return {.stopped = true,
            .failed = client::Error::New("stopped before the domain's records were listed")};
  }
  // Checked after the wait, since the list that just landed may have failed or started before
  // `notBefore`; this caller then lists itself.
  if (zone.listedAt && *zone.listedAt >= notBefore) return {};
  zone.listing = true;
  const Clock::time_point started = Clock::now();
  lock.unlock();
  auto records = api_->ListDNSRecords(ctx, domainID);
  lock.lock();
  zone.listing = false;
  // Waiters wake but cannot look at the zone until the lock is released, after the merge.
  changed_.notify_all();
  if (records.error()) return {.failed = records.error()};
  merge(zone, records.value(), started);
  return {};
}

client::Result<std::vector<client::DNSRecord>> ZoneRecords::List(stop::Token ctx,
                                                                 int64_t domainID) {
  const Clock::time_point started = Clock::now();
  auto records = api_->ListDNSRecords(ctx, domainID);
  if (records.error()) return records;
  std::lock_guard lock(mu_);
  merge(zones_[domainID], records.value(), started);
  return records;
}

std::shared_ptr<ZoneRecords::ReadShare> ZoneRecords::Reads(int64_t domainID) {
  std::lock_guard lock(mu_);
  std::shared_ptr<ReadShare>& reads = zones_[domainID].reads;
  if (!reads) reads = std::make_shared<ReadShare>();
  return reads;
}

void ZoneRecords::Changed(int64_t domainID) {
  std::lock_guard lock(mu_);
  // The held records stay as they are; only the next share, with a later `since`, forces a new
  // list for reads.
  zones_[domainID].reads.reset();
}

void ZoneRecords::Updated(const client::DNSRecord& record) {
  std::lock_guard lock(mu_);
  Zone& zone = zones_[record.DomainID];
  zone.reads.reset();
  if (zone.listedAt) Remember(zone, record, Clock::now());
}

void ZoneRecords::Deleted(int64_t domainID, int64_t recordID) {
  std::lock_guard lock(mu_);
  Zone& zone = zones_[domainID];
  zone.reads.reset();
  zone.records.erase(recordID);
  // Kept so that a list already in flight, which may still show the record, cannot bring it back.
  zone.deleted[recordID] = Clock::now();
}

void ZoneRecords::Remember(Zone& zone, const client::DNSRecord& record, Clock::time_point since) {
  // An entry that exists keeps its first `since`; only its record and identity are replaced.
  auto [entry, added] = zone.records.try_emplace(record.ID, Held{{}, {}, since});
  entry->second.record = record;
  entry->second.identity = RecordIdentity::Of(record);
}

std::vector<int64_t> ZoneRecords::IdenticalTo(const Zone& zone, int64_t recordID,
                                              const RecordIdentity& identity) {
  std::vector<int64_t> others;
  for (const auto& [id, held] : zone.records) {
    if (id != recordID && held.identity == identity) others.push_back(id);
  }
  std::sort(others.begin(), others.end());
  return others;
}

// For a list started at 10: a record learned at 8 that it lacks is erased, one learned at 12
// stays. A listed record deleted at 11 is skipped, while one deleted at 9 is taken in again,
// because the service still shows it.
void ZoneRecords::merge(Zone& zone, const std::vector<client::DNSRecord>& records,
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
    Remember(zone, record, started);
  }
  // Lists can overlap and land out of order: one started at 10 that lands after one started at 12
  // leaves 12 standing.
  if (!zone.listedAt || *zone.listedAt < started) zone.listedAt = started;
}

}  // namespace ruvo::provider
