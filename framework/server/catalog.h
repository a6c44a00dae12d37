// Everything a provider declares: its type name and schema, and for each
// resource and data source type the factory, schema and object type. Built
// once from the provider's own answers and then only read.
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

struct Catalog {
  std::string typeName;
  framework::Schema providerSchema;
  Type providerType;
  std::map<std::string, ResourceEntry, std::less<>> resources;
  std::map<std::string, DataSourceEntry, std::less<>> dataSources;
  Diagnostics diagnostics;  // from the provider's and the types' Schema calls

  // The entry of a type, or nullptr with an error diagnostic naming it.
  const ResourceEntry* FindResource(std::string_view typeName, Diagnostics& diags) const;
  const DataSourceEntry* FindDataSource(std::string_view typeName, Diagnostics& diags) const;
};

// Asks `provider` for its metadata, schema and types, and each type for its
// name and schema.
Catalog BuildCatalog(Provider& provider, Context ctx);

}  // namespace framework::server
