// Creates that never make a record twice, as far as the service lets a
// client tell.
//
// Before a create in a domain, the process checks it against its picture of
// the domain's records: listed once, kept current with its own creates,
// updates and deletes, and listed again when it is older than `freshFor` (a
// few seconds), so that records another process made meanwhile count. A
// create of a record the domain already holds (same name, type and value)
// is refused with the record's ID and how to adopt it; several values at one
// name and type stay allowed. A create whose outcome is unknown (the request
// may have reached the service, but no answer that shows the record came
// back) is settled by listing the domain again: a record that was not there
// before and matches is the one made.
//
// The service has no conditional create, so another process can still make
// the same record between the check and the create. A create whose answer
// came when its check was older than `freshFor`, or that the service took
// longer than kSlowAnswer to answer (a slow service is when runs overlap),
// is checked once more against a list made after it landed; a twin that
// this process did not make is reported (Landed::twins).
//
// A record declared without content (a dynamic address) has no value to
// compare: it is never refused, and its create settles on name and type.
//
// The picture is the domain's one picture (zone_records.h), shared with the
// reads; the guard's own bookkeeping lives there under the same lock.
//
// Thread-safe: creates in one domain share each list, and wait for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "internal/provider/zone_view/record_identity.h"
#include "internal/provider/zone_view/zone_records.h"
#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class RecordCreations {
 public:
  using Clock = ZoneRecords::Clock;
  static constexpr std::chrono::seconds kFreshFor{5};
  static constexpr std::chrono::seconds kSlowAnswer{2};

  // A guard that checks against the picture `records`, shared with its reads.
  explicit RecordCreations(std::shared_ptr<ZoneRecords> records,
                           Clock::duration freshFor = kFreshFor);

  // Begin's decision on a create: it may be sent, or it is refused and why.
  class Clearance {
   public:
    static Clearance GoAhead() { return Clearance(std::nullopt); }
    static Clearance Refused(std::string why) { return Clearance(std::move(why)); }

    // Whether the create may be sent; it is then in flight until Finish.
    bool GoesAhead() const { return !refusal_; }
    // Why it may not: the identical record the domain holds, or the same
    // create already in flight in this process. Only when !GoesAhead()
    // (std::logic_error otherwise).
    const std::string& Refusal() const;

   private:
    explicit Clearance(std::optional<std::string> refusal) : refusal_(std::move(refusal)) {}
    std::optional<std::string> refusal_;
  };
  // Before sending `req` to domain `domainID`: whether it may go ahead. An
  // error when the domain's records cannot be listed to tell.
  client::Result<Clearance> Begin(stop::Token ctx, int64_t domainID,
                                  const client::CreateDNSRecordRequest& req);

  struct Landed {
    // The create's result: as it came, or, when its outcome was unknown,
    // the record found made by it.
    client::Result<client::DNSRecord> created;
    // Why the domain now holds the record made more than once, when the
    // last look at it shows a twin this process did not make.
    std::optional<std::string> twins;
  };
  // After the create that Begin let through. An answer that carries a
  // record the domain held before the create is no evidence of it: its
  // outcome is unknown. The settling list is sent even once Terraform is
  // stopping: a record that landed must not be left at the service without
  // state.
  Landed Finish(stop::Token ctx, int64_t domainID, const client::CreateDNSRecordRequest& req,
                client::Result<client::DNSRecord> created);

 private:
  using Zone = ZoneRecords::Zone;
  using Pending = ZoneRecords::CreateInFlight;

  // The create of `identity` that Begin let through.
  Pending pendingOf(int64_t domainID, const RecordIdentity& identity);
  // That create, no longer in flight.
  static void land(Zone& zone, const RecordIdentity& identity);
  // The record of an unknown create, if a new list shows it.
  std::optional<client::DNSRecord> settle(int64_t domainID, const Pending& pending);
  // Whether `recordID` could have been made by the create: the picture that
  // it was checked against did not hold it, and no other create made it.
  static bool mayBeMadeBy(const Zone& zone, int64_t recordID, const Pending& pending);
  // The warning that names the records identical to `made` that this
  // process did not make; nothing when the picture holds none.
  static std::optional<std::string> twinsWarning(const Zone& zone, const client::DNSRecord& made);

  std::shared_ptr<ZoneRecords> records_;
  Clock::duration freshFor_;
};

}  // namespace ruvo::provider
