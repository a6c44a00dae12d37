/*
 * Each registered type is instantiated through its factory, and the name its Metadata call reports
 * becomes the map key for what its Schema call returns.
 */
#include "tools/provider_schemas.h"

#include "internal/provider/provider.h"
#include "stop/stop_token.h"

namespace tools {

ProviderSchemas LoadProviderSchemas() {
  const stop::Token ctx;
  auto provider = ruvo::provider::New("docs")();
  ProviderSchemas schemas;

  framework::provider::MetadataResponse metadata;
  provider->Metadata(ctx, metadata);
  framework::SchemaResponse providerSchema;
  provider->Schema(ctx, providerSchema);
  schemas.provider = providerSchema.Schema;

  // Carries the provider's own type name into each type's Metadata call, so provider->Metadata
  // must already have filled it.
  const framework::MetadataRequest typeRequest{metadata.TypeName};
  // The auto parameter lets one body serve all three factory lists, whatever their element types.
  auto collect = [&](auto factories, std::map<std::string, framework::Schema>& into) {
    for (const auto& factory : factories) {
      auto instance = factory();
      framework::MetadataResponse name;
      instance->Metadata(ctx, typeRequest, name);
      framework::SchemaResponse schema;
      instance->Schema(ctx, schema);
      // If two factories in one list report the same name, the later schema silently replaces the
      // earlier.
      into[name.TypeName] = schema.Schema;
    }
  };
  collect(provider->Resources(ctx), schemas.resources);
  collect(provider->DataSources(ctx), schemas.dataSources);
  collect(provider->EphemeralResources(ctx), schemas.ephemeralResources);
  return schemas;
}

}  // namespace tools
