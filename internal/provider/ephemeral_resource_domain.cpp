/*
 * Looks up the root domain of one hostname when Terraform opens the resource. It shares its parts
 * with the data source: readConfiguredDomain does the lookup, and domainAttributes() and mapDomain
 * supply schema and values, but here they sit flat beside the hostname. The outcome goes to
 * Result, as there is no state to set.
 */
#include "internal/provider/ephemeral_resource_domain.h"

#include "internal/provider/config_hostname.h"
#include "internal/provider/domain/configured_domain.h"
#include "internal/provider/domain/domain_object.h"

namespace ruvo::provider {

std::unique_ptr<framework::EphemeralResource> NewDomainEphemeralResource() {
  return std::make_unique<DomainEphemeralResource>();
}

void DomainEphemeralResource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                       framework::MetadataResponse& resp) {
  resp.TypeName = req.ProviderTypeName + "_domain";
}

void DomainEphemeralResource::Schema(framework::Context, framework::SchemaResponse& resp) {
  framework::Attributes attributes = {
      {"hostname", hostnameAttribute("Fully-qualified hostname, such as www.example.com.")}};
  // The range-for keeps the temporary list alive until the loop ends, so its attributes can be
  // moved out.
  for (framework::NamedAttribute& attribute : domainAttributes()) {
    attributes.push_back(std::move(attribute));
  }
  resp.Schema = framework::Schema{
      .description =
          "Resolves a hostname to its Ruvo root domain and returns domain details, "
          "its token included, without writing them to state or a plan file.",
      .attributes = std::move(attributes)};
}

void DomainEphemeralResource::Open(framework::Context ctx,
                                   const framework::ephemeral::OpenRequest& req,
                                   framework::ephemeral::OpenResponse& resp) {
  auto found = readConfiguredDomain(ctx, req.Config, clientProvider, resp.Diagnostics,
                                    "Unable to parse ephemeral resource configuration");
  if (!found) return;
  // The braces fill the DomainModel base only. Hostname belongs to the derived struct and has to
  // be set before Result.Set.
  DomainEphemeralResourceModel result{mapDomain(std::move(found->domain))};
  result.Hostname = framework::StringValue::Of(found->hostname);
  resp.Diagnostics.Append(resp.Result.Set(result));
}

}  // namespace ruvo::provider
