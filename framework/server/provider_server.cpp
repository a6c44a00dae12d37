/*
 * Builds the provider's catalog of types on first use and creates configured instances from it.
 * Lookups go through catalog(), so whichever request comes first triggers the build and concurrent
 * ones wait for it. A new instance comes from the type's stored factory and receives a copy of the
 * provider data taken under a shared lock. Failures come back as a null pointer with an error
 * added to the caller's diagnostics.
 */
#include "framework/server/provider_server.h"

#include <shared_mutex>
#include <utility>

#include "framework/server/convert.h"

namespace framework::server {

// factory_ is declared before provider_, so it is initialised first; the call must go through the
// member because the parameter has been moved from by then.
ProviderServer::ProviderServer(ProviderFactory factory)
    : factory_(std::move(factory)), provider_(factory_()) {}

const ProviderServer::Catalog& ProviderServer::catalog() {
  std::call_once(catalogOnce_, [this] {
    Context ctx = stopToken();
    provider::MetadataResponse meta;
    provider_->Metadata(ctx, meta);
    catalog_.typeName = meta.TypeName;

    SchemaResponse providerSchema;
    provider_->Schema(ctx, providerSchema);
    catalog_.diagnostics.Append(providerSchema.Diagnostics);
    catalog_.providerSchema = std::move(providerSchema.Schema);
    catalog_.providerType = catalog_.providerSchema.ObjectType();

    const MetadataRequest typeRequest{catalog_.typeName};
    for (ResourceFactory& factory : provider_->Resources(ctx)) {
      // This instance is never configured and serves just to read the name and schema; requests
      // get their own from the stored factory.
      auto instance = factory();
      MetadataResponse typeName;
      instance->Metadata(ctx, typeRequest, typeName);
      SchemaResponse schema;
      instance->Schema(ctx, schema);
      catalog_.diagnostics.Append(schema.Diagnostics);
      // Derived now because the next statement moves the schema into the entry.
      Type type = schema.Schema.ObjectType();
      // emplace keeps an entry that is already there, so of two resources with the same name the
      // first one wins.
      catalog_.resources.emplace(ProtoText(typeName.TypeName),
                                 ResourceType{std::move(factory), std::move(schema.Schema), type});
    }
    for (DataSourceFactory& factory : provider_->DataSources(ctx)) {
      auto instance = factory();
      MetadataResponse typeName;
      instance->Metadata(ctx, typeRequest, typeName);
      SchemaResponse schema;
      instance->Schema(ctx, schema);
      catalog_.diagnostics.Append(schema.Diagnostics);
      Type type = schema.Schema.ObjectType();
      catalog_.dataSources.emplace(
          ProtoText(typeName.TypeName),
          DataSourceType{std::move(factory), std::move(schema.Schema), type});
    }
  });
  return catalog_;
}

const ProviderServer::ResourceType* ProviderServer::FindResource(std::string_view typeName,
                                                                 Diagnostics& diags) {
  const auto& resources = catalog().resources;
  auto it = resources.find(typeName);
  // The pointer stays valid after the return, since the catalog is only read once built and map
  // entries do not move.
  if (it != resources.end()) return &it->second;
  diags.AddError("Resource Type Not Found",
                 "The provider does not support the resource type " + std::string(typeName) + ".");
  return nullptr;
}

const ProviderServer::DataSourceType* ProviderServer::FindDataSource(std::string_view typeName,
                                                                     Diagnostics& diags) {
  const auto& dataSources = catalog().dataSources;
  auto it = dataSources.find(typeName);
  if (it != dataSources.end()) return &it->second;
  diags.AddError("Data Source Type Not Found",
                 "The provider does not support the data source type " + std::string(typeName) +
                     ".");
  return nullptr;
}

namespace {

// Hands the provider's data to a fresh instance; nullptr when its Configure
// reported an error, which ends the request.
template <typename Instance>
std::unique_ptr<Instance> Configured(std::unique_ptr<Instance> instance, std::any providerData,
                                     Context ctx, Diagnostics& diags) {
  ConfigureResponse resp;
  instance->Configure(ctx, ConfigureRequest{std::move(providerData)}, resp);
  diags.Append(resp.Diagnostics);
  // Only errors from this Configure count; with mere warnings the instance is still returned.
  return resp.Diagnostics.HasError() ? nullptr : std::move(instance);
}

}  // namespace

std::unique_ptr<Resource> ProviderServer::NewResource(std::string_view typeName,
                                                      Diagnostics& diags) {
  const ResourceType* type = FindResource(typeName, diags);
  if (type == nullptr) return nullptr;
  std::shared_lock lock(dataMutex_);
  std::any data = resourceData_;
  // Released before provider code runs, so a slow Configure does not hold up a writer waiting for
  // the lock.
  lock.unlock();
  return Configured(type->factory(), std::move(data), stopToken(), diags);
}

std::unique_ptr<DataSource> ProviderServer::NewDataSource(std::string_view typeName,
                                                          Diagnostics& diags) {
  const DataSourceType* type = FindDataSource(typeName, diags);
  if (type == nullptr) return nullptr;
  std::shared_lock lock(dataMutex_);
  // Data sources have their own data, guarded by the same mutex as that of the resources.
  std::any data = dataSourceData_;
  lock.unlock();
  return Configured(type->factory(), std::move(data), stopToken(), diags);
}

}  // namespace framework::server
