/*
 * Keeps a run from creating the same DNS record twice. A caller asks Begin for clearance, sends
 * the create if it may go ahead, and passes the outcome to Finish with the same request. Begin
 * compares the request with the listed records and with creates still in flight, then notes it as
 * in flight; Finish removes that note, settles answers that leave the outcome unknown, and may
 * warn of identical records. The zones in ZoneRecords are the shared state, read and changed under
 * its lock.
 */
#include "internal/provider/zone_view/record_creations.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "internal/provider/quote.h"
#include "internal/ruvoclient/paths.h"

namespace ruvo::provider {
namespace {

// The ID appears quoted for the import block and bare for the command line, so that either can be
// copied as it stands.
std::string alreadyHeld(int64_t domainID, int64_t recordID, const std::string& hostname,
                        const RecordIdentity& identity) {
  const std::string id = recordIDText(domainID, recordID);
  return "Ruvo already holds this record (" + identity.Text() + "): ID " + quote(id) +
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

// freshFor bounds the age of the list that Begin relies on, and also decides in Finish whether
// that check has grown too old.
RecordCreations::RecordCreations(std::shared_ptr<ZoneRecords> records, Clock::duration freshFor)
    : records_(std::move(records)), freshFor_(freshFor) {}

const std::string& RecordCreations::Clearance::Refusal() const {
  // Callers must know that the clearance was refused before they read the reason; asking after a
  // go-ahead is a programming error and throws.
  if (!refusal_) throw std::logic_error("the refusal of a create that may go ahead read");
  return *refusal_;
}

client::Result<RecordCreations::Clearance> RecordCreations::Begin(
    stop::Token ctx, int64_t domainID, const client::CreateDNSRecordRequest& req) {
  const RecordIdentity identity = RecordIdentity::Of(req);
  ZoneRecords::Lock lock = records_->Locked();
  ZoneRecords::Listed listed = records_->ListedSince(ctx, domainID, Clock::now() - freshFor_, lock);
  // A stop is handed back as it is, without the wrapping that a failed listing gets below.
  if (listed.stopped) return listed.failed;
  if (listed.failed) {
    return client::Error::Wrap("listing the domain's records, to create no record twice: ",
                               listed.failed);
  }
  Zone& zone = records_->Of(domainID, lock);
  // Without a value there is nothing to compare, so such a create skips both searches, yet it is
  // still noted as in flight.
  if (identity.value) {
    for (const auto& [recordID, held] : zone.records) {
      if (identity.Matches(held.identity)) {
        return Clearance::Refused(alreadyHeld(domainID, recordID, held.record.Hostname, identity));
      }
    }
    // A create still under way may be missing from the list, so parallel creates of one record are
    // caught here instead.
    for (const Pending& other : zone.inFlight) {
      if (identity.Matches(other.identity)) {
        return Clearance::Refused("Another resource of this run creates the same record (" +
                                  identity.Text() + "); a zone holds a name, type and value once.");
      }
    }
  }
  // The note is made under the same lock as the searches, so two threads can't both find the zone
  // free. It stays until Finish removes it; without that call, later creates of the same record
  // would be refused.
  zone.inFlight.push_back({identity, *zone.listedAt, Clock::now()});
  return Clearance::GoAhead();
}

RecordCreations::Landed RecordCreations::Finish(stop::Token ctx, int64_t domainID,
                                                const client::CreateDNSRecordRequest& req,
                                                client::Result<client::DNSRecord> created) {
  // Taken as a copy, since the lock is released again before the settling list is fetched.
  const Pending pending = pendingOf(domainID, RecordIdentity::Of(req));
  if (!created.error()) {
    ZoneRecords::Lock lock = records_->Locked();
    // An answer naming a record that was there before the create can't be this create's result. It
    // is turned into an unknown outcome, so the settling below looks for the real one.
    if (!mayBeMadeBy(records_->Of(domainID, lock), created.value().ID, pending)) {
      created = client::Error::OutcomeUnknown(client::Error::WithoutRecord(client::Error::New(
          "Ruvo answered POST " + client::recordsPath(domainID) + " without the record: record " +
          recordIDText(domainID, created.value().ID) +
          ", which the domain held before this create")));
    }
  }
  const bool unknown = created.error() && client::IsOutcomeUnknown(created.error());
  if (unknown) {
    // If nothing suitable is found, `created` keeps its error and the caller learns that the
    // outcome is unknown.
    if (std::optional<client::DNSRecord> found = settle(domainID, pending)) {
      created = std::move(*found);
    }
  }
  const Clock::time_point landedAt = Clock::now();
  ZoneRecords::Lock lock = records_->Locked();
  Zone& zone = records_->Of(domainID, lock);
  land(zone, pending.identity);
  // Whatever came of it, the create was sent: the reads start over.
  zone.reads.reset();
  Landed landed{std::move(created), std::nullopt};
  if (landed.created.error()) return landed;
  const client::DNSRecord& record = landed.created.value();
  // Marks the ID as taken, so that mayBeMadeBy won't credit the same record to another create.
  zone.made.insert(record.ID);
  ZoneRecords::Remember(zone, record, landedAt);
  // The settling list came after the create; otherwise a check that had
  // grown old by the time the create landed, or a slow answer, calls for
  // another look.
  if (!unknown) {
    // With a freshFor_ of 10 seconds, a list from second 0 and a create landing at second 12 give
    // 12 > 10, so the domain is listed again. A quick answer after a fresh check returns without
    // that call.
    const bool checkedLongAgo = landedAt - pending.checkedAt > freshFor_;
    if (!checkedLongAgo && landedAt - pending.begunAt <= kSlowAnswer) return landed;
    // On failure the record stands anyway.
    if (records_->ListedSince(ctx, domainID, landedAt, lock).failed) return landed;
  }
  // The zone is looked up again because ListedSince may have run since `zone` was taken, with the
  // lock in its hands.
  landed.twins = twinsWarning(records_->Of(domainID, lock), record);
  return landed;
}

RecordCreations::Pending RecordCreations::pendingOf(int64_t domainID,
                                                    const RecordIdentity& identity) {
  ZoneRecords::Lock lock = records_->Locked();
  for (const Pending& pending : records_->Of(domainID, lock).inFlight) {
    if (pending.identity == identity) return pending;
  }
  return {identity, Clock::time_point::min(), Clock::now()};
}

void RecordCreations::land(Zone& zone, const RecordIdentity& identity) {
  auto it = std::find_if(zone.inFlight.begin(), zone.inFlight.end(),
                         [&](const Pending& pending) { return pending.identity == identity; });
  // Removes a single entry, so of two equal creates in flight each Finish takes away one.
  if (it != zone.inFlight.end()) zone.inFlight.erase(it);
}

std::optional<client::DNSRecord> RecordCreations::settle(int64_t domainID, const Pending& pending) {
  // Listed with a fresh token, so a stopped run still finds out what became of its create, and
  // without the lock, so other callers aren't held up meanwhile.
  auto records = records_->List(stop::Token(), domainID);
  if (records.error()) return std::nullopt;
  ZoneRecords::Lock lock = records_->Locked();
  const Zone& zone = records_->Of(domainID, lock);
  for (const client::DNSRecord& record : records.value()) {
    // Matching name, type and value isn't enough: a record that was there before, or that another
    // create of this run made, must not be claimed.
    if (mayBeMadeBy(zone, record.ID, pending) &&
        pending.identity.Matches(RecordIdentity::Of(record))) {
      return record;
    }
  }
  return std::nullopt;
}

bool RecordCreations::mayBeMadeBy(const Zone& zone, int64_t recordID, const Pending& pending) {
  if (zone.made.contains(recordID)) return false;
  auto held = zone.records.find(recordID);
  // A record not yet held is new. For one that is held, a check at second 5 rules out `since` 3
  // and also 5, as it was there when the check was made, while `since` 8 may be this create's.
  return held == zone.records.end() || held->second.since > pending.checkedAt;
}

std::optional<std::string> RecordCreations::twinsWarning(const Zone& zone,
                                                         const client::DNSRecord& made) {
  const RecordIdentity identity = RecordIdentity::Of(made);
  std::vector<int64_t> others = ZoneRecords::IdenticalTo(zone, made.ID, identity);
  // Records made by this run are dropped from the warning: with others 7 and 9, and 9 in `made`,
  // only 7 is named. If none remain, there is no warning.
  std::erase_if(others, [&zone](int64_t recordID) { return zone.made.contains(recordID); });
  if (others.empty()) return std::nullopt;
  return heldTwiceWarning(identity, made.DomainID, made.ID, "made by this run", others);
}

}  // namespace ruvo::provider
