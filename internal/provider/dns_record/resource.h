// The managed resource ruvo_dns_record: one DNS record under the root
// domain that the service hosts for the configured hostname.
//
// An instance holds only the shared provider data; the framework makes a
// fresh instance per request, so instances share nothing but that data's
// client and its thread-safe lookups.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/resource.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/dns_record/model.h"
#include "internal/provider/dns_record/record_id.h"

namespace ruvo::provider {

class DNSRecordResource : public ConfiguredResource {
 public:
  void Metadata(framework::Context ctx, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void ValidateConfig(framework::Context ctx, const framework::ValidateConfigRequest& req,
                      framework::ValidateConfigResponse& resp) override;
  void ModifyPlan(framework::Context ctx, const framework::resource::ModifyPlanRequest& req,
                  framework::resource::ModifyPlanResponse& resp) override;
  void Create(framework::Context ctx, const framework::resource::CreateRequest& req,
              framework::resource::CreateResponse& resp) override;
  void Read(framework::Context ctx, const framework::resource::ReadRequest& req,
            framework::resource::ReadResponse& resp) override;
  void Update(framework::Context ctx, const framework::resource::UpdateRequest& req,
              framework::resource::UpdateResponse& resp) override;
  void Delete(framework::Context ctx, const framework::resource::DeleteRequest& req,
              framework::resource::DeleteResponse& resp) override;
  void ImportState(framework::Context ctx, const framework::resource::ImportStateRequest& req,
                   framework::resource::ImportStateResponse& resp) override;

  // A refused dynamic A/AAAA write (create or update) seeded with the
  // domain's own address (and group, when the request has none): the
  // request to retry, or nothing when no retry is usable, with the reason
  // reported.
  std::optional<client::CreateDNSRecordRequest> withDomainAddress(
      framework::Context ctx, int64_t domainID, client::CreateDNSRecordRequest req,
      framework::Diagnostics& diags) const;

 private:
  // The address to retry a refused update of a dynamic record with: the
  // record's own current address, else the root domain's. Nothing when
  // neither can be had; the reason is reported.
  std::optional<std::string> dynamicUpdateAddress(framework::Context ctx, const DNSRecordID& id,
                                                  const client::UpdateDNSRecordRequest& req,
                                                  framework::Diagnostics& diags) const;

  // The record a prior state stands for.
  struct StoredRecord {
    DNSRecordID id;
    std::string hostname;  // empty when the state has none (just imported)

    // `err` with the record's ID and hostname in front, so that one failure
    // among many names its record.
    client::Error About(const client::Error& err) const;
  };
  // Nothing when the provider is unconfigured or the state's ID is not a
  // record ID; both are reported.
  std::optional<StoredRecord> storedRecord(const DNSRecordResourceModel& prior,
                                           framework::Diagnostics& diags) const;
};

std::unique_ptr<framework::Resource> NewDNSRecordResource();

}  // namespace ruvo::provider
