// What this process knows about the records of the domains it works in, and
// the one way to write a record.
//
// One view per process, shared by every operation. It holds one picture of
// each domain's records (zone_records.h), which every part of it lists into
// and reads: the refreshes and the zone lookups of imports
// (record_reader.h), the check whether a record the service no longer finds
// is gone (record_absence.h), and the guard against making a record twice,
// which settles creates whose outcome is unknown (record_creations.h). Every
// create, update and delete of a record is sent through it and recorded in
// the picture, so that what it knows follows each write: no caller has to
// remember to tell it. It is the one holder of the client's record calls
// (ProviderData hands the client to no one else), so a record cannot be
// written past it.
//
// Thread-safe: operations on any records may run at the same time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/provider/zone_view/record_creations.h"
#include "internal/provider/zone_view/record_reader.h"
#include "internal/provider/zone_view/zone_records.h"
#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class ZoneView {
 public:
  explicit ZoneView(std::shared_ptr<const client::Client> api);

  // The reads (record_reader.h): refreshes, a read that must see what was
  // done just before it (an import), and the zone an import by name looks
  // in. Only the writes below make them start over.
  const RecordReader& Reads() const { return reads_; }

  // The record, or every record of the domain, as the service holds it now:
  // asked of the service each time, never answered from the picture. The
  // answer is not merged into the picture either: it serves its caller
  // alone, and the reads keep to the lists they share.
  client::Result<client::DNSRecord> RecordNow(stop::Token ctx, int64_t domainID,
                                              int64_t recordID) const;
  client::Result<std::vector<client::DNSRecord>> RecordsNow(stop::Token ctx,
                                                            int64_t domainID) const;

  // Given a write's failure, the request to send once more, or nothing to
  // keep the failure (a retry that cannot be made reports why itself).
  template <typename Request>
  using Retry = std::function<std::optional<Request>(const client::Error&)>;

  struct Created {
    // The domain's records could not be listed to check the create against,
    // so nothing was sent.
    client::Error unchecked;
    // Why the create was not sent: the identical record the domain holds,
    // or the same create in flight in this process.
    std::optional<std::string> refused;
    // The create's result: as it came, or, when its outcome was unknown,
    // the record found made by it.
    client::Result<client::DNSRecord> created{};
    // Why the domain now holds the record more than once, when the last look
    // at it shows a twin this process did not make.
    std::optional<std::string> twins;
  };
  // Creates `req` in the domain unless it would make a record twice; a
  // failed send is sent once more as `retry` says. The request that was
  // checked (`req`) is what the create is settled and remembered as.
  Created Create(stop::Token ctx, int64_t domainID, const client::CreateDNSRecordRequest& req,
                 const Retry<client::CreateDNSRecordRequest>& retry);

  struct Updated {
    // The request last sent: `req`, or the retry's.
    client::UpdateDNSRecordRequest sent;
    // The update's answer, after any retry. An error that
    // client::IsWithoutRecord accepts means the service took the update but
    // did not answer with the record: `readBack` then holds the record as
    // read afterwards, or why it could not be read.
    client::Result<client::DNSRecord> answer;
    std::optional<client::Result<client::DNSRecord>> readBack;
  };
  // Sends the update of the record (once more as `retry` says on failure).
  // The read-back finishes even when Terraform is stopping: the update is
  // done, and its failure does not undo it.
  Updated Update(stop::Token ctx, int64_t domainID, int64_t recordID,
                 const client::UpdateDNSRecordRequest& req,
                 const Retry<client::UpdateDNSRecordRequest>& retry);

  // Deletes the record; a not-found answer counts as deleted only when a
  // list confirms the record is gone. The error is empty when it is gone.
  client::Error Delete(stop::Token ctx, int64_t domainID, int64_t recordID);

 private:
  std::shared_ptr<const client::Client> api_;
  std::shared_ptr<ZoneRecords> records_;
  RecordReader reads_;
  RecordCreations creations_;
};

}  // namespace ruvo::provider
