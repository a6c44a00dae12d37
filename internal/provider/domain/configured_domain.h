// The domain of a configuration's "hostname", where ruvo_domain,
// ruvo_dns_records and the ephemeral ruvo_domain start: the hostname read
// and checked, the service reached, and the root domain it resolves for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/resource.h"
#include "internal/provider/config_hostname.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// The configured hostname, the provider data it was resolved through (the
// service reachable), and the root domain the service resolves for the
// hostname.
struct ConfiguredRootDomain {
  std::string hostname;
  const ProviderData* data;
  client::RootDomain root;
};

// Reads the configured "hostname" (which must be known) and resolves its
// root domain; on failure adds the diagnostic and returns nothing. An
// unreadable hostname is reported with `unparsedSummary`.
std::optional<ConfiguredRootDomain> resolveConfiguredRootDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const ProviderData>& clientProvider, framework::Diagnostics& diags,
    std::string_view unparsedSummary = kUnparsedDataSourceConfig);

// The domain of the configured "hostname", as ruvo_domain shows it: the
// root domain the service resolves, read in full. On failure adds the
// diagnostic and returns nothing.
struct ConfiguredDomain {
  std::string hostname;
  client::Domain domain;
};
std::optional<ConfiguredDomain> readConfiguredDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const ProviderData>& clientProvider, framework::Diagnostics& diags,
    std::string_view unparsedSummary = kUnparsedDataSourceConfig);

}  // namespace ruvo::provider
