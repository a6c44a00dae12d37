/*
 * Answers three discovery requests from the catalog: full schemas, names alone, or function
 * signatures alone. Schemas and definitions are returned as pointers into the catalog rather than
 * copies, so a response must not outlive it.
 */
#include "framework/server/server.h"

namespace framework::server {
namespace {

template <typename Entry>
std::vector<TypeSchema> Schemas(const std::map<std::string, Entry, std::less<>>& types) {
  std::vector<TypeSchema> schemas;
  schemas.reserve(types.size());
  // The loop binds by reference, so the address is that of the schema in the map and not of a
  // copy. Entries come out sorted by name, as the map keeps them.
  for (const auto& [name, type] : types) schemas.push_back({name, &type.schema});
  return schemas;
}

std::vector<FunctionSignature> Signatures(
    const std::map<std::string, FunctionEntry, std::less<>>& functions) {
  std::vector<FunctionSignature> signatures;
  signatures.reserve(functions.size());
  for (const auto& [name, function] : functions) signatures.push_back({name, &function.definition});
  return signatures;
}

// Works for type and function entries alike, since it reads only the keys.
template <typename Entry>
std::vector<std::string> Names(const std::map<std::string, Entry, std::less<>>& types) {
  std::vector<std::string> names;
  names.reserve(types.size());
  for (const auto& entry : types) names.push_back(entry.first);
  return names;
}

}  // namespace

GetProviderSchemaResponse Server::GetProviderSchema() {
  // Held by reference: the pointers below must refer to the server's own catalog, as those into a
  // local copy would dangle once the response is returned.
  const Catalog& c = catalog();
  return GetProviderSchemaResponse{
      .provider = &c.providerSchema,
      .resources = Schemas(c.resources),
      .dataSources = Schemas(c.dataSources),
      .ephemeralResources = Schemas(c.ephemeralResources),
      .functions = Signatures(c.functions),
      .diagnostics = c.diagnostics,
  };
}

GetMetadataResponse Server::GetMetadata() {
  const Catalog& c = catalog();
  return GetMetadataResponse{
      .resources = Names(c.resources),
      .dataSources = Names(c.dataSources),
      .ephemeralResources = Names(c.ephemeralResources),
      .functions = Names(c.functions),
      .diagnostics = c.diagnostics,
  };
}

GetFunctionsResponse Server::GetFunctions() {
  const Catalog& c = catalog();
  return GetFunctionsResponse{.functions = Signatures(c.functions), .diagnostics = c.diagnostics};
}

}  // namespace framework::server
