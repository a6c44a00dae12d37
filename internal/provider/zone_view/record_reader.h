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
// and a list the service answered lacks it (record_absence.h). The lists
// land in the domain's one picture (zone_records.h), which answers the
// reads; each write recorded there makes the reads start over: no read that
// starts after the write is answered from a list fetched before it.
//
// Thread-safe: reads and writes of any records may run at the same time;
// reads that need the same list wait for the one fetch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "internal/provider/zone_view/zone_records.h"
#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class RecordReader {
 public:
  // Reads from the picture `records`, which the writes keep current.
  explicit RecordReader(std::shared_ptr<ZoneRecords> records);

  // What a read found.
  struct Found {
    // The record as the service holds it; none when the service no longer
    // knows it.
    std::optional<client::DNSRecord> record;
    // When a list answered the read: the IDs, ascending, of the domain's
    // other records identical to it (same name, type and value).
    std::vector<int64_t> twins;
  };

  // The record, from the list the domain's reads share or from the service.
  // A failure is the service's or the list's, or a not-found that no list
  // confirms.
  client::Result<Found> Read(stop::Token ctx, int64_t domainID, int64_t recordID) const;
  // Read from the service itself, never from a list (so without twins): for
  // a read that must see the effect of something done just before it.
  client::Result<Found> ReadFresh(stop::Token ctx, int64_t domainID, int64_t recordID) const;
  // Every record of the domain, by ID, from the list that the reads of the
  // domain share (fetched now when no read has yet): for a lookup that
  // needs the whole zone, at the cost of the one list the reads after it
  // use as well. The failure is the list's.
  client::Result<std::vector<client::DNSRecord>> Records(stop::Token ctx, int64_t domainID) const;

 private:
  // The outcome of the list the domain's reads share (`now`: fetched at
  // once, not on the second use); nullptr tells the caller to ask the
  // service itself (shared_on_second_use.h).
  std::shared_ptr<const client::Error> sharedList(stop::Token ctx, int64_t domainID,
                                                  bool now) const;
  // GetDNSRecord, its not-found settled: `listedWithout` says that a list
  // the service answered already lacks the record.
  client::Result<std::optional<client::DNSRecord>> fetchOne(stop::Token ctx, int64_t domainID,
                                                            int64_t recordID,
                                                            bool listedWithout) const;

  std::shared_ptr<ZoneRecords> records_;
};

}  // namespace ruvo::provider
