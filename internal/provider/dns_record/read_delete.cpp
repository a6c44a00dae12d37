// Read (refresh) and Delete of ruvo_dns_record: both start from the resource
// identifier alone, "<domain ID>/<record ID>".
#include "internal/provider/diagnostics.h"
#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/dns_record/record_id.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/dns_record/stable_values.h"
#include "internal/provider/zone_view/record_identity.h"

namespace ruvo::provider {

void DNSRecordResource::Read(framework::Context ctx, const framework::resource::ReadRequest& req,
                             framework::resource::ReadResponse& resp) {
  DNSRecordResourceModel prior;
  resp.Diagnostics.Append(req.State.Get(prior));
  if (resp.Diagnostics.HasError()) return;
  const std::optional<StoredRecord> stored = storedRecord(prior, resp.Diagnostics);
  if (!stored) return;
  const DNSRecordID& id = stored->id;

  // A state of only an ID was just imported: the user expects the record as
  // it is now, not as a list fetched earlier in this process saw it.
  const RecordReader& reads = clientProvider->zones->Reads();
  const bool imported = prior.RecordType.IsNull();
  auto fetched = imported ? reads.ReadFresh(ctx, id.domainID, id.recordID)
                          : reads.Read(ctx, id.domainID, id.recordID);
  if (fetched.error()) {
    addServiceError(resp.Diagnostics, "Unable to read Ruvo DNS record",
                    stored->About(fetched.error()));
    return;
  }
  const RecordReader::Found& found = fetched.value();
  if (!found.record) {
    resp.State.RemoveResource();
    return;
  }
  if (!found.twins.empty()) {
    resp.Diagnostics.AddWarning("Ruvo DNS record held twice",
                                heldTwiceWarning(RecordIdentity::Of(*found.record), id.domainID,
                                                 id.recordID, "this resource's", found.twins));
  }
  const bool dynamicIntent =
      inferDynamicIntentFromState(prior.RecordType, prior.Content, prior.Dynamic);
  DNSRecordResourceModel nextState = mapDNSRecordToState(*found.record, dynamicIntent);
  nextState.ID = prior.ID;
  keepEquivalentValues(prior, nextState);
  resp.Diagnostics.Append(resp.State.Set(nextState));
}

void DNSRecordResource::Delete(framework::Context ctx,
                               const framework::resource::DeleteRequest& req,
                               framework::resource::DeleteResponse& resp) {
  DNSRecordResourceModel prior;
  resp.Diagnostics.Append(req.State.Get(prior));
  if (resp.Diagnostics.HasError()) return;
  const std::optional<StoredRecord> stored = storedRecord(prior, resp.Diagnostics);
  if (!stored) return;
  const DNSRecordID& id = stored->id;
  const client::Error deleted = clientProvider->zones->Delete(ctx, id.domainID, id.recordID);
  if (!deleted) return;
  addServiceError(resp.Diagnostics, "Unable to delete Ruvo DNS record", stored->About(deleted));
}

}  // namespace ruvo::provider
