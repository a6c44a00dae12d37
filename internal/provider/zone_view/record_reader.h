// Refreshes of ruvo_dns_record with few requests. Terraform refreshes every
// record of a configuration on each plan, one call per record; against a
// service tens of milliseconds away that is one round trip per record and a
// share of the account's rate budget. So the first read of a domain asks
// for its one record, and once a second read of the same domain arrives,
// the domain's record list is fetched once and answers that read and every
// later one. One record in a big zone thus still costs one small request.
//
// The list only answers with what it holds, or with its own failure; a
// record it lacks, or a list the service reports as not found, is asked for
// by itself. A record leaves state only when the service says it is gone
// and a list the service answered lacks it (record_absence.h). Each write
// that the zone view sends makes what it knows of the domain stale
// (Forget): no read that starts after the write is answered from a list
// fetched before it.
//
// Thread-safe: reads and writes of any records may run at the same time;
// reads that need the same list wait for the one fetch.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "internal/provider/shared_on_second_use.h"
#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class RecordReader {
 public:
  explicit RecordReader(std::shared_ptr<const client::Client> api);

  // The record as the service holds it; no record (and no error) when the
  // service no longer knows it. A failure is the service's or the list's,
  // or a not-found that no list confirms.
  // When a list answered, `twins` (if given) receives the IDs of the
  // domain's other records identical to it (same name, type and value).
  client::Result<std::optional<client::DNSRecord>> Read(
      stop::Token ctx, int64_t domainID, int64_t recordID,
      std::vector<int64_t>* twins = nullptr) const;
  // Read from the service itself, never from a list: for a read that must
  // see the effect of something done just before it.
  client::Result<std::optional<client::DNSRecord>> ReadFresh(stop::Token ctx, int64_t domainID,
                                                             int64_t recordID) const;
  // Every record of the domain, by ID, from the list that the reads of the
  // domain share (fetched now when no read has yet): for a lookup that
  // needs the whole zone, at the cost of the one list the reads after it
  // use as well. The failure is the list's.
  client::Result<std::vector<client::DNSRecord>> Records(stop::Token ctx, int64_t domainID) const;
  // The domain's records changed through this process: later reads of the
  // domain start over (a lone read, then one new list).
  void Forget(int64_t domainID);

 private:
  // A domain's records by ID, as ListDNSRecords answered, and the records
  // it holds more than once: for each such record, the others.
  struct ZoneRecords {
    std::unordered_map<int64_t, client::DNSRecord> byID;
    std::unordered_map<int64_t, std::vector<int64_t>> twins;
  };
  using Listing = client::Result<ZoneRecords>;
  using DomainListing = SharedOnSecondUse<Listing>;

  std::shared_ptr<DomainListing> listingOf(int64_t domainID) const;
  // GetDNSRecord, its not-found settled: `listedWithout` says that a list
  // the service answered already lacks the record.
  client::Result<std::optional<client::DNSRecord>> fetchOne(stop::Token ctx, int64_t domainID,
                                                            int64_t recordID,
                                                            bool listedWithout) const;
  Listing list(stop::Token ctx, int64_t domainID) const;

  std::shared_ptr<const client::Client> api_;
  mutable std::mutex mu_;
  mutable std::unordered_map<int64_t, std::shared_ptr<DomainListing>> domains_;
};

}  // namespace ruvo::provider
