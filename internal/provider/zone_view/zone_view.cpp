/*
 * Sends the provider's record writes and tells the shared picture about them, so that reads and
 * the duplicate check see their effect. A create passes the guard before and after its request;
 * updates and deletes report to the picture directly. Creates and updates get at most one more
 * attempt, and only if the caller's retry function returns a request for it.
 */
#include "internal/provider/zone_view/zone_view.h"

#include <utility>

#include "internal/provider/diagnostics.h"
#include "internal/provider/zone_view/record_absence.h"

namespace ruvo::provider {

// Members are initialized in the order the class declares them, so `api_` must stay declared
// before `records_`, and `records_` before the two that share it.
ZoneView::ZoneView(std::shared_ptr<const client::Client> api)
    : api_(std::move(api)),
      records_(std::make_shared<ZoneRecords>(api_)),
      reads_(records_),
      creations_(records_) {}

// Goes past the picture in both directions: the answer neither comes from it nor is merged into
// it. RecordsNow does the same.
client::Result<client::DNSRecord> ZoneView::RecordNow(stop::Token ctx, int64_t domainID,
                                                      int64_t recordID) const {
  return api_->GetDNSRecord(ctx, domainID, recordID);
}

client::Result<std::vector<client::DNSRecord>> ZoneView::RecordsNow(stop::Token ctx,
                                                                    int64_t domainID) const {
  return api_->ListDNSRecords(ctx, domainID);
}

ZoneView::Created ZoneView::Create(stop::Token ctx, int64_t domainID,
                                   const client::CreateDNSRecordRequest& req,
                                   const Retry<client::CreateDNSRecordRequest>& retry) {
  client::Result<RecordCreations::Clearance> clearance = creations_.Begin(ctx, domainID, req);
  // On either early return no create was sent, so there is nothing for Finish to settle.
  if (clearance.error()) return {.unchecked = clearance.error()};
  if (!clearance.value().GoesAhead()) return {.refused = clearance.value().Refusal()};

  client::Result<client::DNSRecord> created = api_->CreateDNSRecord(ctx, domainID, req);
  if (created.error()) {
    if (std::optional<client::CreateDNSRecordRequest> again = retry(created.error())) {
      created = api_->CreateDNSRecord(ctx, domainID, *again);
    }
  }
  // Must run after every create let through, failed ones too, as it stays in flight until then. It
  // gets the `req` that Begin checked, even when the retry sent another.
  RecordCreations::Landed landed = creations_.Finish(ctx, domainID, req, std::move(created));
  return {.created = std::move(landed.created), .twins = std::move(landed.twins)};
}

ZoneView::Updated ZoneView::Update(stop::Token ctx, int64_t domainID, int64_t recordID,
                                   const client::UpdateDNSRecordRequest& req,
                                   const Retry<client::UpdateDNSRecordRequest>& retry) {
  Updated updated{.sent = req, .answer = api_->UpdateDNSRecord(ctx, domainID, recordID, req)};
  if (updated.answer.error()) {
    if (std::optional<client::UpdateDNSRecordRequest> again = retry(updated.answer.error())) {
      updated.sent = std::move(*again);
      updated.answer = api_->UpdateDNSRecord(ctx, domainID, recordID, updated.sent);
    }
  }
  if (!updated.answer.error()) {
    records_->Updated(updated.answer.value());
    return updated;
  }
  // A failed answer does not prove that nothing changed, so the reads start over.
  records_->Changed(domainID);
  if (client::IsWithoutRecord(updated.answer.error())) {
    // An empty token, so that a stop of `ctx` does not cut off the read that shows what the update
    // left behind.
    updated.readBack = api_->GetDNSRecord(stop::Token(), domainID, recordID);
    if (!updated.readBack->error()) records_->Updated(updated.readBack->value());
  }
  return updated;
}

client::Error ZoneView::Delete(stop::Token ctx, int64_t domainID, int64_t recordID) {
  client::Result<void> deleted = api_->DeleteDNSRecord(ctx, domainID, recordID);
  // Recorded even after a failure, since the request may have taken effect. A record that is still
  // there returns with the next list, which starts after this moment; the list below relies on
  // that order too.
  records_->Deleted(domainID, recordID);
  if (!deleted.error() || !isNotFound(deleted.error())) return deleted.error();
  // Gone already, perhaps by an earlier attempt whose answer was lost; but
  // only a list can tell that from a base_url that finds nothing.
  auto gone = confirmRecordGone(*api_, ctx, domainID, recordID, deleted.error(),
                                records_->List(ctx, domainID));
  // No error and no record means the list confirmed it gone, so deleting a record that is already
  // gone succeeds.
  if (!gone.error() && !gone.value()) return {};
  // Still listed, the not-found stands as the failure; unconfirmed, why.
  if (gone.error()) return gone.error();
  return deleted.error();
}

}  // namespace ruvo::provider
