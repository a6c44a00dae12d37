// Everything a provider declares: its type name and schema, for each
// resource, data source and ephemeral resource type the factory, schema and
// object type, and for each function the factory and definition. Built once
// from the provider's own answers and then only read.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/provider.h"

namespace framework::server {

template <typename Factory>
struct TypeEntry {
  Factory factory;
  framework::Schema schema;
  Type type;  // the schema's object type
};
using ResourceEntry = TypeEntry<ResourceFactory>;
using DataSourceEntry = TypeEntry<DataSourceFactory>;
using EphemeralResourceEntry = TypeEntry<EphemeralResourceFactory>;

struct FunctionEntry {
  FunctionFactory factory;
  function::Definition definition;
};

struct Catalog {
  std::string typeName;
  framework::Schema providerSchema;
  Type providerType;
  std::map<std::string, ResourceEntry, std::less<>> resources;
  std::map<std::string, DataSourceEntry, std::less<>> dataSources;
  std::map<std::string, EphemeralResourceEntry, std::less<>> ephemeralResources;
  std::map<std::string, FunctionEntry, std::less<>> functions;
  // From the provider's and the types' Schema calls and the functions'
  // Definition calls.
  Diagnostics diagnostics;

  // The entry of a type, or nullptr with an error diagnostic naming it.
  const ResourceEntry* FindResource(std::string_view typeName, Diagnostics& diags) const;
  const DataSourceEntry* FindDataSource(std::string_view typeName, Diagnostics& diags) const;
  const EphemeralResourceEntry* FindEphemeralResource(std::string_view typeName,
                                                      Diagnostics& diags) const;
  // The entry of a function, or nullptr.
  const FunctionEntry* FindFunction(std::string_view name) const;
};

// Asks `provider` for its metadata, schema and types, and each type for its
// name and schema.
Catalog BuildCatalog(Provider& provider, Context ctx);

}  // namespace framework::server
