/*
 * Builds the provider in the constructor and the catalogue on first use, then answers type lookups
 * and makes configured instances from that catalogue. NewResource, NewDataSource and
 * NewEphemeralResource find the entry for a name and pass it to NewInstance with the provider data
 * for that kind. The caller owns the instance it gets, while the provider data is shared between
 * calls and read under dataMutex_.
 */
#include "framework/server/server.h"

#include <utility>

namespace framework::server {

Server::Server(const ProviderFactory& factory) : provider_(factory()) {}

const Catalog& Server::catalog() {
  // Concurrent first callers block here until one of them has finished building, so none gets a
  // reference to a half-filled catalogue.
  std::call_once(catalogOnce_, [this] { catalog_ = BuildCatalog(*provider_, context()); });
  return catalog_;
}

const Type& Server::ProviderType() { return catalog().providerType; }

std::optional<Type> Server::ResourceType(std::string_view typeName, Diagnostics& diags) {
  const ResourceEntry* entry = catalog().FindResource(typeName, diags);
  if (entry == nullptr) return std::nullopt;
  return entry->type;
}

std::optional<Type> Server::DataSourceType(std::string_view typeName, Diagnostics& diags) {
  const DataSourceEntry* entry = catalog().FindDataSource(typeName, diags);
  if (entry == nullptr) return std::nullopt;
  return entry->type;
}

std::optional<Type> Server::EphemeralResourceType(std::string_view typeName, Diagnostics& diags) {
  const EphemeralResourceEntry* entry = catalog().FindEphemeralResource(typeName, diags);
  if (entry == nullptr) return std::nullopt;
  return entry->type;
}

// Hands the provider's data to a fresh instance; nullptr when its Configure
// reported an error, which ends the request.
template <typename Factory>
auto Server::NewInstance(const TypeEntry<Factory>& type, const std::any& data, Diagnostics& diags)
    -> decltype(type.factory()) {
  std::shared_lock lock(dataMutex_);
  // Copies the std::any while the shared lock is held; the instance then works from its own copy.
  ConfigureRequest req{data};
  // Unlocks before the factory and Configure run, so slow provider code doesn't hold up a writer
  // of the data.
  lock.unlock();
  auto instance = type.factory();
  ConfigureResponse resp;
  instance->Configure(context(), req, resp);
  // Appended before the error check, so warnings from a Configure that succeeded reach the caller
  // too.
  diags.Append(resp.Diagnostics);
  if (resp.Diagnostics.HasError()) return nullptr;
  return instance;
}

std::unique_ptr<Resource> Server::NewResource(std::string_view typeName, Diagnostics& diags) {
  const ResourceEntry* type = catalog().FindResource(typeName, diags);
  if (type == nullptr) return nullptr;
  // Passes the member by reference without reading it: the read has to happen under the lock that
  // NewInstance takes.
  return NewInstance(*type, resourceData_, diags);
}

std::unique_ptr<DataSource> Server::NewDataSource(std::string_view typeName, Diagnostics& diags) {
  const DataSourceEntry* type = catalog().FindDataSource(typeName, diags);
  if (type == nullptr) return nullptr;
  return NewInstance(*type, dataSourceData_, diags);
}

std::unique_ptr<EphemeralResource> Server::NewEphemeralResource(std::string_view typeName,
                                                                Diagnostics& diags) {
  const EphemeralResourceEntry* type = catalog().FindEphemeralResource(typeName, diags);
  if (type == nullptr) return nullptr;
  return NewInstance(*type, ephemeralResourceData_, diags);
}

}  // namespace framework::server
