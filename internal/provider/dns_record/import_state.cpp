// ImportState of ruvo_dns_record: by the record's ID, or by its name, which
// is looked up in the zone's record list. Either way the state holds only
// the canonical "<domain ID>/<record ID>"; the refresh Terraform runs next
// fills in the rest. Nothing is written to the service.
#include "internal/provider/diagnostics.h"
#include "internal/provider/dns_record/import_id.h"
#include "internal/provider/dns_record/record_by_name.h"
#include "internal/provider/dns_record/record_id.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/quote.h"

namespace ruvo::provider {
namespace {

// The record that `name` names: the hostname's root domain, as every other
// operation resolves it, then the record in the zone's list that the
// refreshes of the run share.
std::optional<DNSRecordID> recordNamed(framework::Context ctx, const ProviderData& data,
                                       const DNSRecordName& name, std::string_view importID,
                                       framework::Diagnostics& diags) {
  const std::string subject = "import ID " + quote(importID) + ": ";
  auto root = data.rootDomains->Resolve(ctx, name.hostname);
  if (root.error()) {
    addServiceError(diags, "Unable to resolve Ruvo domain from hostname",
                    client::Error::Wrap(subject, root.error()));
    return std::nullopt;
  }
  auto zone = data.zones->Reads().Records(ctx, root.value().ID);
  if (zone.error()) {
    addServiceError(
        diags, "Unable to list Ruvo DNS records",
        client::Error::Wrap(subject + "zone " + quote(root.value().Name) + ": ", zone.error()));
    return std::nullopt;
  }
  return pickRecordByName(zone.value(), root.value(), name, importID, diags);
}

}  // namespace

void DNSRecordResource::ImportState(framework::Context ctx,
                                    const framework::resource::ImportStateRequest& req,
                                    framework::resource::ImportStateResponse& resp) {
  const std::optional<DNSRecordImportID> importID =
      parseDNSRecordImportID(req.ID, resp.Diagnostics);
  if (!importID) return;
  std::optional<DNSRecordID> id;
  if (const auto* recordID = std::get_if<DNSRecordID>(&*importID)) {
    id = *recordID;
  } else if (const ProviderData* data = reachableProviderData(clientProvider, resp.Diagnostics)) {
    id = recordNamed(ctx, *data, std::get<DNSRecordName>(*importID), req.ID, resp.Diagnostics);
  }
  if (!id) return;
  DNSRecordResourceModel state;
  state.ID = framework::StringValue::Of(formatDNSRecordID(*id));
  resp.Diagnostics.Append(resp.State.Set(state));
}

}  // namespace ruvo::provider
