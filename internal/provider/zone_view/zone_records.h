// What this process knows of the records of each domain it works in: one
// picture per domain, under one lock, shared by everything that looks at a
// domain's records (the reads, record_reader.h; the duplicate guard,
// record_creations.h; the lists that confirm a record gone). Each list any
// of them makes lands in the picture, and the writes of this process keep
// it current:
// - a list merges in: a record it lacks that the process knew before the
//   list started is gone; a record this process deleted after the list
//   started stays out;
// - each write tells the picture what it did (Updated, Deleted, or Changed
//   when its effect is not known), and makes the domain's reads start over
//   (Reads): no read that starts after a write is answered from a list
//   fetched before it.
//
// Thread-safe. A Zone is read and changed only with the lock held
// (Locked); lists run without it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "internal/provider/shared_on_second_use.h"
#include "internal/provider/zone_view/record_identity.h"
#include "internal/ruvoclient/client.h"
#include "stop/condition.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class ZoneRecords {
 public:
  using Clock = std::chrono::steady_clock;
  using Lock = std::unique_lock<std::mutex>;

  struct Held {
    client::DNSRecord record;
    RecordIdentity identity;
    Clock::time_point since;  // when this process learned of it
  };
  // A create the duplicate guard let through, until it lands.
  struct CreateInFlight {
    RecordIdentity identity;
    Clock::time_point checkedAt;  // when the picture it was checked against was listed
    Clock::time_point begunAt;
  };
  // How the reads of a domain share its lists between two writes: a list
  // once a second read wants one, its outcome answering every read after.
  struct ReadShare {
    SharedOnSecondUse<client::Error> lists;
    Clock::time_point since = Clock::now();  // no older list answers these reads
  };
  struct Zone {
    std::unordered_map<int64_t, Held> records;
    std::optional<Clock::time_point> listedAt;               // start of the newest list merged in
    bool listing = false;                                    // a ListedSince list is in flight
    std::unordered_map<int64_t, Clock::time_point> deleted;  // by this process
    std::shared_ptr<ReadShare> reads;                        // null until a read after a write
    // The duplicate guard's: the records this process made, its creates in flight.
    std::unordered_set<int64_t> made;
    std::vector<CreateInFlight> inFlight;
  };

  explicit ZoneRecords(std::shared_ptr<const client::Client> api);

  const client::Client& Api() const { return *api_; }
  Lock Locked() { return Lock(mu_); }
  Zone& Of(int64_t domainID, const Lock& held);

  struct Listed {
    bool stopped = false;  // before a list in flight landed
    client::Error failed;  // the list's own failure, or the stop
  };
  // With `lock` held (released while listing): the domain's picture holds a
  // list that started at `notBefore` or later, the one it has, the one in
  // flight, or a new one; concurrent callers share one list.
  Listed ListedSince(stop::Token ctx, int64_t domainID, Clock::time_point notBefore, Lock& lock);
  // A new list of the domain, merged into the picture, whatever is in it.
  client::Result<std::vector<client::DNSRecord>> List(stop::Token ctx, int64_t domainID);

  // The reads' share of the domain's lists until its next write.
  std::shared_ptr<ReadShare> Reads(int64_t domainID);

  // The writes of this process. Each makes the domain's reads start over.
  // Changed: a write whose effect is not known. Updated: the record as it
  // now is, held when the domain was listed. Deleted: the record is gone.
  void Changed(int64_t domainID);
  void Updated(const client::DNSRecord& record);
  void Deleted(int64_t domainID, int64_t recordID);
  // With the lock held: the record as the process learned it at `since`.
  static void Remember(Zone& zone, const client::DNSRecord& record, Clock::time_point since);
  // With the lock held: the IDs, ascending, of the zone's records other
  // than `recordID` that are the same record as `identity`.
  static std::vector<int64_t> IdenticalTo(const Zone& zone, int64_t recordID,
                                          const RecordIdentity& identity);

 private:
  void merge(Zone& zone, const std::vector<client::DNSRecord>& records, Clock::time_point started);

  std::shared_ptr<const client::Client> api_;
  std::mutex mu_;
  stop::Condition changed_;
  std::unordered_map<int64_t, Zone> zones_;
};

}  // namespace ruvo::provider
