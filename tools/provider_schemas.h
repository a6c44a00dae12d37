// The provider's own schemas, read in-process from the provider library.
//
// Terraform's schema JSON carries no defaults and no validators; the docs
// generator takes those from here, keyed by Terraform type name.
#pragma once

#include <map>
#include <string>

#include "framework/schema/schema.h"

namespace tools {

struct ProviderSchemas {
  framework::Schema provider;
  std::map<std::string, framework::Schema> resources;           // by type name
  std::map<std::string, framework::Schema> dataSources;         // by type name
  std::map<std::string, framework::Schema> ephemeralResources;  // by type name
};

// Builds the provider once and asks it and every resource, data source and
// ephemeral resource type for its schema.
ProviderSchemas LoadProviderSchemas();

}  // namespace tools
