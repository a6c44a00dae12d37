// The provider block's settings of how the service client retries and
// paces its requests, each also settable by an environment variable.
#pragma once

#include <optional>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "framework/schema/schema.h"
#include "framework/values/typed.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

struct ClientSettings {
  framework::Int64Value MaxRetries;
  framework::Int64Value RetryTimeout;
  framework::Float64Value RequestsPerSecond;
};

// The settings' attributes of the provider schema.
framework::Attributes clientSettingsAttributes();

// The client options the settings give, each from the provider block, else
// its environment variable, else its default (a value known only at apply
// counts as not set). Nothing, with an error on the setting, when one is
// out of its range (the schema's validators) or its variable holds no
// number of that range.
std::optional<std::vector<client::Option>> clientSettingsOptions(const ClientSettings& settings,
                                                                 framework::Diagnostics& diags);

}  // namespace ruvo::provider
