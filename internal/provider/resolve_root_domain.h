// The root domain of a hostname as the provider's operations need it: the
// service's answer, or the "Unable to resolve Ruvo domain from hostname"
// error.
#pragma once

#include <optional>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "framework/resource.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// The root domain that the service resolves for `hostname`, or nothing with
// the error added. The data sources and the ephemeral resource ask the
// service each time; new records, many to an apply, ask the provider's
// shared RootDomainResolver.
std::optional<client::RootDomain> resolveRootDomain(framework::Context ctx,
                                                    const client::Client& api,
                                                    std::string_view hostname,
                                                    framework::Diagnostics& diags);
std::optional<client::RootDomain> resolveRootDomain(framework::Context ctx,
                                                    const providerData& data,
                                                    std::string_view hostname,
                                                    framework::Diagnostics& diags);

}  // namespace ruvo::provider
