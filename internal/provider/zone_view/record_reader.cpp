#include "internal/provider/zone_view/record_reader.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "internal/provider/diagnostics.h"
#include "internal/provider/zone_view/record_absence.h"
#include "internal/provider/zone_view/record_creations.h"

namespace ruvo::provider {

RecordReader::RecordReader(std::shared_ptr<const client::Client> api) : api_(std::move(api)) {}

client::Result<std::optional<client::DNSRecord>> RecordReader::Read(
    stop::Token ctx, int64_t domainID, int64_t recordID, std::vector<int64_t>* twins) const {
  std::shared_ptr<const Listing> listing =
      listingOf(domainID)->Get(ctx, [&] { return list(ctx, domainID); });
  if (listing == nullptr || (listing->error() && isNotFound(listing->error()))) {
    return ReadFresh(ctx, domainID, recordID);
  }
  if (listing->error()) return listing->error();
  auto found = listing->value().byID.find(recordID);
  if (found == listing->value().byID.end()) return fetchOne(ctx, domainID, recordID, true);
  if (auto held = listing->value().twins.find(recordID);
      twins != nullptr && held != listing->value().twins.end()) {
    *twins = held->second;
  }
  return found->second;
}

client::Result<std::optional<client::DNSRecord>> RecordReader::ReadFresh(stop::Token ctx,
                                                                         int64_t domainID,
                                                                         int64_t recordID) const {
  return fetchOne(ctx, domainID, recordID, false);
}

client::Result<std::optional<client::DNSRecord>> RecordReader::fetchOne(stop::Token ctx,
                                                                        int64_t domainID,
                                                                        int64_t recordID,
                                                                        bool listedWithout) const {
  auto fetched = api_->GetDNSRecord(ctx, domainID, recordID);
  if (!fetched.error()) return std::move(fetched.value());
  if (!isNotFound(fetched.error())) return fetched.error();
  if (listedWithout) return std::nullopt;
  // The domain's list decides, shared with the reads that follow when they
  // would fetch it anyway; failing that, the lists confirmRecordGone asks for.
  std::shared_ptr<const Listing> listing =
      listingOf(domainID)->Get(ctx, [&] { return list(ctx, domainID); });
  if (listing != nullptr && !listing->error()) {
    auto found = listing->value().byID.find(recordID);
    if (found == listing->value().byID.end()) return std::nullopt;
    return found->second;
  }
  return confirmRecordGone(*api_, ctx, domainID, recordID, fetched.error());
}

client::Result<std::vector<client::DNSRecord>> RecordReader::Records(stop::Token ctx,
                                                                     int64_t domainID) const {
  std::shared_ptr<const Listing> listing =
      listingOf(domainID)->GetNow(ctx, [&] { return list(ctx, domainID); });
  // Stopped while another caller fetched: this one's own list, stopped too.
  if (listing == nullptr) listing = std::make_shared<const Listing>(list(ctx, domainID));
  if (listing->error()) return listing->error();
  std::vector<client::DNSRecord> records;
  records.reserve(listing->value().byID.size());
  for (const auto& [id, record] : listing->value().byID) records.push_back(record);
  std::sort(records.begin(), records.end(),
            [](const client::DNSRecord& a, const client::DNSRecord& b) { return a.ID < b.ID; });
  return records;
}

void RecordReader::Forget(int64_t domainID) {
  std::lock_guard lock(mu_);
  domains_.erase(domainID);
}

std::shared_ptr<RecordReader::DomainListing> RecordReader::listingOf(int64_t domainID) const {
  std::lock_guard lock(mu_);
  std::shared_ptr<DomainListing>& listing = domains_[domainID];
  if (!listing) listing = std::make_shared<DomainListing>();
  return listing;
}

RecordReader::Listing RecordReader::list(stop::Token ctx, int64_t domainID) const {
  auto records = api_->ListDNSRecords(ctx, domainID);
  if (!records.ok()) return records.error();
  ZoneRecords zone;
  std::map<RecordIdentity, std::vector<int64_t>> byIdentity;
  for (const client::DNSRecord& record : records.value()) {
    byIdentity[RecordIdentity::Of(record)].push_back(record.ID);
  }
  for (const auto& [identity, ids] : byIdentity) {
    if (ids.size() < 2) continue;
    for (const int64_t id : ids) {
      std::vector<int64_t>& others = zone.twins[id];
      std::copy_if(ids.begin(), ids.end(), std::back_inserter(others),
                   [id](int64_t other) { return other != id; });
    }
  }
  zone.byID.reserve(records.value().size());
  for (client::DNSRecord& record : records.value())
    zone.byID.try_emplace(record.ID, std::move(record));
  return zone;
}

}  // namespace ruvo::provider
