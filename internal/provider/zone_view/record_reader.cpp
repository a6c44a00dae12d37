/*
 * Answers reads of a domain's records from one shared list where it can, and from single requests
 * where it cannot. A read first asks for the shared outcome, which carries only success or
 * failure; the records themselves are then looked up in the domain's picture under its lock. A
 * record missing there is requested by itself, and a not-found answer counts as gone only when a
 * list agrees. Since a write replaces the share, a read that starts later cannot reuse an outcome
 * from before it.
 */
#include "internal/provider/zone_view/record_reader.h"

#include <algorithm>

#include "internal/provider/diagnostics.h"
#include "internal/provider/zone_view/record_absence.h"

namespace ruvo::provider {
namespace {

// Records() answers by ID, from the picture or from a list of its own alike.
void sortByID(std::vector<client::DNSRecord>& records) {
  std::sort(records.begin(), records.end(),
            [](const client::DNSRecord& a, const client::DNSRecord& b) { return a.ID < b.ID; });
}

// A read answered by the service alone, which names no twins.
client::Result<RecordReader::Found> foundAlone(
    client::Result<std::optional<client::DNSRecord>> fetched) {
  if (!fetched.ok()) return fetched.error();
  return RecordReader::Found{.record = std::move(fetched.value())};
}

}  // namespace

RecordReader::RecordReader(std::shared_ptr<ZoneRecords> records) : records_(std::move(records)) {}

// A null outcome or a list reported as not found proves nothing about this record, so both go to
// ReadFresh, which settles a not-found itself. Another failure of the list is the read's failure,
// with no single request tried.
client::Result<RecordReader::Found> RecordReader::Read(stop::Token ctx, int64_t domainID,
                                                       int64_t recordID) const {
  std::shared_ptr<const client::Error> listed = sharedList(ctx, domainID, false);
  if (listed == nullptr || (*listed && isNotFound(*listed))) {
    return ReadFresh(ctx, domainID, recordID);
  }
  if (*listed) return *listed;
  {
    // The lock is taken anew after the list landed, so a write may have changed the picture in
    // between; a record missing by now falls through to the request below.
    ZoneRecords::Lock lock = records_->Locked();
    const ZoneRecords::Zone& zone = records_->Of(domainID, lock);
    auto held = zone.records.find(recordID);
    if (held != zone.records.end()) {
      return Found{.record = held->second.record,
                   .twins = ZoneRecords::IdenticalTo(zone, recordID, held->second.identity)};
    }
  }
  // True, because a list has just succeeded without the record: a not-found then needs no second
  // list to confirm it.
  return foundAlone(fetchOne(ctx, domainID, recordID, true));
}

client::Result<RecordReader::Found> RecordReader::ReadFresh(stop::Token ctx, int64_t domainID,
                                                            int64_t recordID) const {
  return foundAlone(fetchOne(ctx, domainID, recordID, false));
}

client::Result<std::optional<client::DNSRecord>> RecordReader::fetchOne(stop::Token ctx,
                                                                        int64_t domainID,
                                                                        int64_t recordID,
                                                                        bool listedWithout) const {
  auto fetched = records_->Api().GetDNSRecord(ctx, domainID, recordID);
  if (!fetched.error()) return std::move(fetched.value());
  if (!isNotFound(fetched.error())) return fetched.error();
  if (listedWithout) return std::nullopt;
  // The domain's list decides, shared with the reads that follow when they
  // would fetch it anyway; failing that, a list of its own and the lists
  // confirmRecordGone asks for.
  std::shared_ptr<const client::Error> listed = sharedList(ctx, domainID, false);
  if (listed != nullptr && !*listed) {
    // Here the list outranks the single request: a record it holds is returned although
    // GetDNSRecord reported it as not found.
    ZoneRecords::Lock lock = records_->Locked();
    const ZoneRecords::Zone& zone = records_->Of(domainID, lock);
    auto held = zone.records.find(recordID);
    if (held == zone.records.end()) return std::nullopt;
    return held->second.record;
  }
  return confirmRecordGone(records_->Api(), ctx, domainID, recordID, fetched.error(),
                           records_->List(ctx, domainID));
}

client::Result<std::vector<client::DNSRecord>> RecordReader::Records(stop::Token ctx,
                                                                     int64_t domainID) const {
  std::shared_ptr<const client::Error> listed = sharedList(ctx, domainID, true);
  // Stopped while another caller fetched: this one's own list, stopped too.
  if (listed == nullptr) {
    client::Result<std::vector<client::DNSRecord>> own = records_->List(ctx, domainID);
    if (own.error()) return own;
    sortByID(own.value());
    // The list was also merged into the picture by List, but the caller gets the answer itself, in
    // the same order as below.
    return own;
  }
  if (*listed) return *listed;
  std::vector<client::DNSRecord> records;
  ZoneRecords::Lock lock = records_->Locked();
  const ZoneRecords::Zone& zone = records_->Of(domainID, lock);
  records.reserve(zone.records.size());
  for (const auto& [id, held] : zone.records) records.push_back(held.record);
  // The picture is an unordered map, so without the sort the order could differ between calls.
  sortByID(records);
  return records;
}

// Call it without the picture's lock: Reads and the fetch each take that mutex, which is not
// recursive.
std::shared_ptr<const client::Error> RecordReader::sharedList(stop::Token ctx, int64_t domainID,
                                                              bool now) const {
  std::shared_ptr<ZoneRecords::ReadShare> share = records_->Reads(domainID);
  auto fetch = [&]() -> client::Error {
    ZoneRecords::Lock lock = records_->Locked();
    // A list that anyone merged since the share began satisfies this without a request; an older
    // one does not, as it may predate the write that started the share.
    return records_->ListedSince(ctx, domainID, share->since, lock).failed;
  };
  return now ? share->lists.GetNow(ctx, fetch) : share->lists.Get(ctx, fetch);
}

}  // namespace ruvo::provider
