#include "internal/provider/domain/configured_domain.h"

#include <utility>

#include "internal/provider/config_hostname.h"
#include "internal/provider/diagnostics.h"
#include "internal/provider/zone_view/root_domain.h"

namespace ruvo::provider {

std::optional<ConfiguredRootDomain> resolveConfiguredRootDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const ProviderData>& clientProvider, framework::Diagnostics& diags,
    std::string_view unparsedSummary) {
  const std::optional<framework::StringValue> hostname =
      hostnameFromConfig(ctx, config, diags, unparsedSummary);
  if (!hostname) return std::nullopt;
  if (!hostname->IsKnown()) {
    diags.AddAttributeError(framework::Path::Root("hostname"), "Invalid hostname",
                            "The hostname must be known and non-null.");
    return std::nullopt;
  }
  const ProviderData* data = reachableProviderData(clientProvider, diags);
  if (data == nullptr) return std::nullopt;
  auto root = foundRootDomain(data->domains->GetRootDomain(ctx, hostname->Get()), diags);
  if (!root) return std::nullopt;
  return ConfiguredRootDomain{hostname->Get(), data, std::move(*root)};
}

std::optional<ConfiguredDomain> readConfiguredDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const ProviderData>& clientProvider, framework::Diagnostics& diags,
    std::string_view unparsedSummary) {
  auto target = resolveConfiguredRootDomain(ctx, config, clientProvider, diags, unparsedSummary);
  if (!target) return std::nullopt;
  auto domain = target->data->domains->GetDomainByID(ctx, target->root.ID);
  if (domain.error()) {
    addServiceError(diags, "Unable to get Ruvo domain", domain.error());
    return std::nullopt;
  }
  return ConfiguredDomain{std::move(target->hostname), std::move(domain.value())};
}

}  // namespace ruvo::provider
