#include "internal/provider/domain/data_source_domain.h"

#include "internal/provider/config_hostname.h"
#include "internal/provider/diagnostics.h"
#include "internal/provider/domain/data_source_domains.h"
#include "internal/provider/resolve_root_domain.h"

namespace ruvo::provider {

std::optional<configuredRootDomain> resolveConfiguredRootDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const providerData>& clientProvider, framework::Diagnostics& diags) {
  const std::optional<framework::StringValue> hostname = hostnameFromConfig(ctx, config, diags);
  if (!hostname) return std::nullopt;
  if (!hostname->IsKnown()) {
    diags.AddAttributeError(framework::Path::Root("hostname"), "Invalid hostname",
                            "The hostname must be known and non-null.");
    return std::nullopt;
  }
  const client::Client* api = clientOf(clientProvider, diags);
  if (api == nullptr) return std::nullopt;
  auto root = resolveRootDomain(ctx, *api, hostname->Get(), diags);
  if (!root) return std::nullopt;
  return configuredRootDomain{hostname->Get(), api, std::move(*root)};
}

std::unique_ptr<framework::DataSource> NewDomainDataSource() {
  return std::make_unique<domainDataSource>();
}

void domainDataSource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                framework::MetadataResponse& resp) {
  resp.TypeName = req.ProviderTypeName + "_domain";
}

void domainDataSource::Schema(framework::Context, framework::SchemaResponse& resp) {
  resp.Schema = framework::Schema{
      .description = "Resolves a hostname to its Ruvo root domain and returns domain details.",
      .attributes = {
          {"hostname", hostnameAttribute("Fully-qualified hostname, such as www.example.com.")},
          {"domain",
           framework::Attribute{.kind = framework::AttributeKind::SingleNested,
                                .computed = true,
                                .description = "Ruvo root domain details for the supplied hostname.",
                                .nested = domainAttributes()}},
      }};
}

std::optional<configuredDomain> readConfiguredDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const providerData>& clientProvider, framework::Diagnostics& diags) {
  auto target = resolveConfiguredRootDomain(ctx, config, clientProvider, diags);
  if (!target) return std::nullopt;
  auto domain = target->api->GetDomainByID(ctx, target->root.ID);
  if (domain.err) {
    addServiceError(diags, "Unable to get Ruvo domain", domain.err);
    return std::nullopt;
  }
  return configuredDomain{std::move(target->hostname), std::move(domain.value)};
}

void domainDataSource::Read(framework::Context ctx, const framework::datasource::ReadRequest& req,
                            framework::datasource::ReadResponse& resp) {
  auto found = readConfiguredDomain(ctx, req.Config, clientProvider, resp.Diagnostics);
  if (!found) return;
  const domainDataSourceModel state{framework::StringValue::Of(found->hostname),
                                    mapDomain(std::move(found->domain))};
  resp.Diagnostics.Append(resp.State.Set(state));
}

}  // namespace ruvo::provider
