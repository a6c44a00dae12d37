/*
 * Builds the provider data, hands it to each resource, data source and ephemeral resource, and
 * checks it before use. The Configure methods store the shared pointer through
 * receiveProviderData, which accepts missing data silently. Operations then go through
 * reachableProviderData, where missing or unusable data becomes an error.
 */
#include "internal/provider/configuration/provider_data.h"

#include <any>
#include <utility>

#include "framework/type_name.h"

namespace ruvo::provider {

ProviderData::ProviderData(std::shared_ptr<const client::Client> api,
                           std::vector<std::string> unknown)
    : unknownAttributes(std::move(unknown)) {
  if (api == nullptr) return;
  // The first two parts get copies of the pointer and the last one takes it over, so the move has
  // to stay last: a part built after it would receive a null client.
  domains = std::make_unique<const DomainReader>(api);
  zones = std::make_unique<ZoneView>(api);
  rootDomains = std::make_unique<const RootDomainResolver>(std::move(api));
}

void receiveProviderData(const framework::ConfigureRequest& req, framework::ConfigureResponse& resp,
                         const char* wrongTypeSummary,
                         std::shared_ptr<const ProviderData>& clientProvider) {
  if (!req.ProviderData.has_value()) return;
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The match is exact:
  // a shared_ptr to a non-const ProviderData would be refused as the wrong type.
  if (const auto* data = std::any_cast<std::shared_ptr<const ProviderData>>(&req.ProviderData)) {
    clientProvider = *data;
    return;
  }
  resp.Diagnostics.AddError(wrongTypeSummary,
                            "Expected *providerData, got " + framework::TypeName(req.ProviderData));
}

const ProviderData* reachableProviderData(const std::shared_ptr<const ProviderData>& clientProvider,
                                          framework::Diagnostics& diags) {
  // `domains` stands for all three parts, since the constructor sets them together or not at all.
  // The raw pointer stays valid only while some shared pointer holds the data.
  if (clientProvider && clientProvider->domains) return clientProvider.get();
  if (clientProvider && !clientProvider->unknownAttributes.empty()) {
    for (const std::string& name : clientProvider->unknownAttributes) {
      diags.AddAttributeError(
          framework::Path::Root(name), "Ruvo provider configuration not known until apply",
          "The provider's " + name +
              " comes from a value that Terraform knows only after it has applied what it "
              "depends on, so the provider cannot reach Ruvo during this plan and sends it "
              "nothing. Apply that first, for example with \"terraform apply "
              "-target=<address of the resource it comes from>\", then plan again; or give " +
              name + " a value known at plan time.");
    }
    return nullptr;
  }
  // Reached when no data was handed over, or when the client is null and no unknown attribute
  // explains why.
  diags.AddError("Unconfigured Ruvo provider",
                 "The provider has not been configured, so the service cannot be reached.");
  return nullptr;
}

void ConfiguredResource::Configure(framework::Context, const framework::ConfigureRequest& req,
                                   framework::ConfigureResponse& resp) {
  receiveProviderData(req, resp, "Unexpected resource configure type", clientProvider);
}

void ConfiguredDataSource::Configure(framework::Context, const framework::ConfigureRequest& req,
                                     framework::ConfigureResponse& resp) {
  receiveProviderData(req, resp, "Unexpected data source configure type", clientProvider);
}

void ConfiguredEphemeralResource::Configure(framework::Context,
                                            const framework::ConfigureRequest& req,
                                            framework::ConfigureResponse& resp) {
  receiveProviderData(req, resp, "Unexpected ephemeral resource configure type", clientProvider);
}

}  // namespace ruvo::provider
