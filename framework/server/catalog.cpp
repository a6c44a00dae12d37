/*
 * Builds the catalog by questioning the provider and one instance of each declared type and
 * function, then answers lookups by name. BuildCatalog needs the provider's own type name first,
 * because it is passed to every type's Metadata call. Diagnostics from the schema and definition
 * calls collect in the catalog, and an entry is added even when its call reported errors.
 */
#include "framework/server/catalog.h"

#include <utility>
#include <vector>

#include "framework/server/valid_utf8.h"

namespace framework::server {
namespace {

// Type names go out as protocol map keys and come back in requests, so they
// are kept as valid UTF-8 from the start.
template <typename Factory>
void AddTypes(std::vector<Factory> factories, const MetadataRequest& typeRequest, Context ctx,
              std::map<std::string, TypeEntry<Factory>, std::less<>>& types, Diagnostics& diags) {
  // The instance serves only to give the name and schema and leaves scope at the end of the turn;
  // the catalog keeps the factory to make others.
  for (Factory& factory : factories) {
    auto instance = factory();
    MetadataResponse typeName;
    instance->Metadata(ctx, typeRequest, typeName);
    SchemaResponse schema;
    instance->Schema(ctx, schema);
    diags.Append(schema.Diagnostics);
    // Taken before the schema is moved into the entry, since a moved-from schema could no longer
    // be relied on for its attributes.
    Type type = schema.Schema.ObjectType();
    // emplace leaves an existing entry in place, so if two types give the same name the first one
    // stays.
    types.emplace(ValidUTF8(typeName.TypeName),
                  TypeEntry<Factory>{std::move(factory), std::move(schema.Schema), type});
  }
}

// Function names too go out as map keys.
void AddFunctions(std::vector<FunctionFactory> factories, Context ctx,
                  std::map<std::string, FunctionEntry, std::less<>>& functions,
                  Diagnostics& diags) {
  // Unlike types, functions get an empty metadata request, so the provider's type name is not
  // passed to them.
  for (FunctionFactory& factory : factories) {
    auto instance = factory();
    function::MetadataResponse name;
    instance->Metadata(ctx, {}, name);
    function::DefinitionResponse definition;
    instance->Definition(ctx, {}, definition);
    diags.Append(definition.Diagnostics);
    functions.emplace(ValidUTF8(name.Name),
                      FunctionEntry{std::move(factory), std::move(definition.Definition)});
  }
}

// `title` names the kind of type in a summary ("Resource"), `noun` in a
// sentence ("resource").
template <typename Entry>
const Entry* Find(const std::map<std::string, Entry, std::less<>>& types, std::string_view typeName,
                  std::string_view title, std::string_view noun, Diagnostics& diags) {
  // std::less<> compares a string_view with the stored names directly, without building a
  // std::string for the search. The pointer returned refers into the map and is valid as long as
  // the entry is.
  auto it = types.find(typeName);
  if (it != types.end()) return &it->second;
  diags.AddError(std::string(title) + " Type Not Found", "The provider does not support the " +
                                                             std::string(noun) + " type " +
                                                             std::string(typeName) + ".");
  return nullptr;
}

}  // namespace

const ResourceEntry* Catalog::FindResource(std::string_view typeName, Diagnostics& diags) const {
  return Find(resources, typeName, "Resource", "resource", diags);
}

const DataSourceEntry* Catalog::FindDataSource(std::string_view typeName,
                                               Diagnostics& diags) const {
  return Find(dataSources, typeName, "Data Source", "data source", diags);
}

const EphemeralResourceEntry* Catalog::FindEphemeralResource(std::string_view typeName,
                                                             Diagnostics& diags) const {
  return Find(ephemeralResources, typeName, "Ephemeral Resource", "ephemeral resource", diags);
}

// Adds no diagnostic for a missing name: a function call reports through its own error type, which
// the caller fills in.
const FunctionEntry* Catalog::FindFunction(std::string_view name) const {
  auto it = functions.find(name);
  return it == functions.end() ? nullptr : &it->second;
}

Catalog BuildCatalog(Provider& provider, Context ctx) {
  Catalog catalog;
  provider::MetadataResponse meta;
  provider.Metadata(ctx, meta);
  catalog.typeName = meta.TypeName;

  SchemaResponse providerSchema;
  provider.Schema(ctx, providerSchema);
  catalog.diagnostics.Append(providerSchema.Diagnostics);
  catalog.providerSchema = std::move(providerSchema.Schema);
  // Computed from the stored schema, as the local one has just been moved from.
  catalog.providerType = catalog.providerSchema.ObjectType();

  const MetadataRequest typeRequest{catalog.typeName};
  AddTypes(provider.Resources(ctx), typeRequest, ctx, catalog.resources, catalog.diagnostics);
  AddTypes(provider.DataSources(ctx), typeRequest, ctx, catalog.dataSources, catalog.diagnostics);
  AddTypes(provider.EphemeralResources(ctx), typeRequest, ctx, catalog.ephemeralResources,
           catalog.diagnostics);
  AddFunctions(provider.Functions(ctx), ctx, catalog.functions, catalog.diagnostics);
  return catalog;
}

}  // namespace framework::server
