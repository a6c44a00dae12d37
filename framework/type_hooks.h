// The requests and responses of the hooks that every resource, data source
// and ephemeral resource type has: Metadata, Schema, Configure and
// ValidateConfig.
#pragma once

#include <any>
#include <string>

#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/schema/schema.h"

namespace framework {

struct MetadataRequest {
  std::string ProviderTypeName;
};
struct MetadataResponse {
  std::string TypeName;
};
struct SchemaResponse {
  framework::Schema Schema;
  framework::Diagnostics Diagnostics;
};
struct ConfigureRequest {
  // What the provider's Configure handed over; empty before it ran.
  std::any ProviderData;
};
struct ConfigureResponse {
  framework::Diagnostics Diagnostics;
};
struct ValidateConfigRequest {
  framework::Config Config;
};
struct ValidateConfigResponse {
  framework::Diagnostics Diagnostics;
};

}  // namespace framework
