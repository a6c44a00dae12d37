// The framework's rules for each operation of the plugin protocol, over plain
// values: requests and responses hold Values, Schemas and Diagnostics, never a
// protocol message. The gRPC adapters (framework/proto6/) decode a call, call
// the operation of the same name and encode its response; tests drive these
// operations directly. One file per operation holds its rules.
//
// Operations that name a resource, data source or ephemeral resource type
// expect values of that type: the adapters decode them with ResourceType /
// DataSourceType / EphemeralResourceType first, and a function's arguments
// with FunctionArgumentTypes.
//
// Thread-safety: operations run concurrently. The catalogue of types is built
// once on first use and then only read; the provider data set by
// ConfigureProvider is guarded by a reader-writer lock.
#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/provider.h"
#include "framework/server/catalog.h"
#include "stop/stop_token.h"

namespace framework::server {

// What this framework offers beyond the protocol's minimum, announced with
// every schema and metadata answer.
struct ServerCapabilities {
  bool planDestroy = true;                // PlanResourceChange also plans destroys
  bool getProviderSchemaOptional = true;  // no GetProviderSchema needed before other calls
};

struct TypeSchema {
  std::string typeName;
  const Schema* schema;  // owned by the server
};
struct FunctionSignature {
  std::string name;
  const function::Definition* definition;  // owned by the server
};
struct GetProviderSchemaResponse {
  const Schema* provider = nullptr;  // owned by the server
  std::vector<TypeSchema> resources;
  std::vector<TypeSchema> dataSources;
  std::vector<TypeSchema> ephemeralResources;
  std::vector<FunctionSignature> functions;
  ServerCapabilities capabilities;
  Diagnostics diagnostics;
};

struct GetMetadataResponse {
  std::vector<std::string> resources;
  std::vector<std::string> dataSources;
  std::vector<std::string> ephemeralResources;
  std::vector<std::string> functions;
  ServerCapabilities capabilities;
  Diagnostics diagnostics;
};

struct GetFunctionsResponse {
  std::vector<FunctionSignature> functions;
  Diagnostics diagnostics;
};

struct ValidateProviderConfigRequest {
  Value config;
};
struct ValidateResourceConfigRequest {
  std::string typeName;
  Value config;
};
struct ValidateDataResourceConfigRequest {
  std::string typeName;
  Value config;
};
struct ValidateEphemeralResourceConfigRequest {
  std::string typeName;
  Value config;
};
struct ValidationResponse {
  Diagnostics diagnostics;
};

struct UpgradeResourceStateRequest {
  std::string typeName;
  int64_t version = 0;       // the schema version the state was written with
  std::string rawStateJSON;  // empty when the state holds no JSON
};
struct UpgradeResourceStateResponse {
  std::optional<Value> upgradedState;  // set on success
  Diagnostics diagnostics;
};

struct ConfigureProviderRequest {
  std::string terraformVersion;
  Value config;
};
struct ConfigureProviderResponse {
  Diagnostics diagnostics;
};

struct ReadResourceRequest {
  std::string typeName;
  Value currentState;
};
struct ReadResourceResponse {
  Value newState;  // the prior state again when the refresh failed
  Diagnostics diagnostics;
};

struct PlanResourceChangeRequest {
  std::string typeName;
  Value priorState;        // null when the resource is created
  Value proposedNewState;  // null for a destroy
  Value config;
};
struct PlanResourceChangeResponse {
  std::optional<Value> plannedState;  // set unless an error ended the plan
  std::vector<Path> requiresReplace;
  Diagnostics diagnostics;
};

struct ApplyResourceChangeRequest {
  std::string typeName;
  Value priorState;    // null for a create
  Value plannedState;  // null for a destroy
  Value config;
};
struct ApplyResourceChangeResponse {
  Value newState;  // what exists afterwards, whatever failed
  Diagnostics diagnostics;
};

struct ImportResourceStateRequest {
  std::string typeName;
  std::string id;
};
struct ImportedResource {
  std::string typeName;
  Value state;
};
struct ImportResourceStateResponse {
  std::vector<ImportedResource> importedResources;  // empty on failure
  Diagnostics diagnostics;
};

struct ReadDataSourceRequest {
  std::string typeName;
  Value config;
};
struct ReadDataSourceResponse {
  std::optional<Value> state;  // set on success
  Diagnostics diagnostics;
};

struct OpenEphemeralResourceRequest {
  std::string typeName;
  Value config;
};
struct OpenEphemeralResourceResponse {
  std::optional<Value> result;  // set on success, as are the two below
  std::string privateData;
  std::optional<ephemeral::Time> renewAt;
  Diagnostics diagnostics;
};

struct RenewEphemeralResourceRequest {
  std::string typeName;
  std::string privateData;
};
struct RenewEphemeralResourceResponse {
  std::string privateData;  // set on success, as is the one below
  std::optional<ephemeral::Time> renewAt;
  Diagnostics diagnostics;
};

struct CloseEphemeralResourceRequest {
  std::string typeName;
  std::string privateData;
};
struct CloseEphemeralResourceResponse {
  Diagnostics diagnostics;
};

struct CallFunctionRequest {
  std::string name;
  std::vector<Value> arguments;  // of the types FunctionArgumentTypes gives
};
struct CallFunctionResponse {
  std::optional<Value> result;  // set unless `error` is
  std::optional<function::FuncError> error;
};

class Server {
 public:
  // Builds the provider once, now; its types are asked for on first use.
  explicit Server(const ProviderFactory& factory);

  // The object type of the provider's configuration.
  const Type& ProviderType();
  // The object type of a resource or data source type's configuration, plan
  // and state; nothing, with an error diagnostic, for a type the provider
  // does not have.
  std::optional<Type> ResourceType(std::string_view typeName, Diagnostics& diags);
  std::optional<Type> DataSourceType(std::string_view typeName, Diagnostics& diags);
  std::optional<Type> EphemeralResourceType(std::string_view typeName, Diagnostics& diags);
  // The type of each argument of a call of function `name` with `count`
  // arguments; nothing, with `error` set, when the provider has no such
  // function or the function takes another number of arguments.
  std::optional<std::vector<Type>> FunctionArgumentTypes(std::string_view name, size_t count,
                                                         function::FuncError& error);

  GetProviderSchemaResponse GetProviderSchema();
  GetMetadataResponse GetMetadata();
  ValidationResponse ValidateProviderConfig(const ValidateProviderConfigRequest& req);
  ValidationResponse ValidateResourceConfig(const ValidateResourceConfigRequest& req);
  ValidationResponse ValidateDataResourceConfig(const ValidateDataResourceConfigRequest& req);
  UpgradeResourceStateResponse UpgradeResourceState(const UpgradeResourceStateRequest& req);
  ConfigureProviderResponse ConfigureProvider(const ConfigureProviderRequest& req);
  ReadResourceResponse ReadResource(const ReadResourceRequest& req);
  PlanResourceChangeResponse PlanResourceChange(const PlanResourceChangeRequest& req);
  ApplyResourceChangeResponse ApplyResourceChange(const ApplyResourceChangeRequest& req);
  ImportResourceStateResponse ImportResourceState(const ImportResourceStateRequest& req);
  ReadDataSourceResponse ReadDataSource(const ReadDataSourceRequest& req);
  ValidationResponse ValidateEphemeralResourceConfig(
      const ValidateEphemeralResourceConfigRequest& req);
  OpenEphemeralResourceResponse OpenEphemeralResource(const OpenEphemeralResourceRequest& req);
  RenewEphemeralResourceResponse RenewEphemeralResource(const RenewEphemeralResourceRequest& req);
  CloseEphemeralResourceResponse CloseEphemeralResource(const CloseEphemeralResourceRequest& req);
  GetFunctionsResponse GetFunctions();
  CallFunctionResponse CallFunction(const CallFunctionRequest& req);
  // Cancels the Context of every operation under way and of all later ones.
  void StopProvider();

 private:
  const Catalog& catalog();
  Context context() const { return stop_.get_token(); }

  // A configured instance of a type, or nullptr with diagnostics explaining
  // why: an unknown type, or an error from the instance's Configure.
  std::unique_ptr<Resource> NewResource(std::string_view typeName, Diagnostics& diags);
  std::unique_ptr<DataSource> NewDataSource(std::string_view typeName, Diagnostics& diags);
  std::unique_ptr<EphemeralResource> NewEphemeralResource(std::string_view typeName,
                                                          Diagnostics& diags);
  template <typename Factory>
  auto NewInstance(const TypeEntry<Factory>& type, const std::any& data, Diagnostics& diags)
      -> decltype(type.factory());

  std::unique_ptr<Provider> provider_;
  std::once_flag catalogOnce_;
  Catalog catalog_;
  stop::Source stop_;

  std::shared_mutex dataMutex_;
  std::any resourceData_;
  std::any dataSourceData_;
  std::any ephemeralResourceData_;
};

}  // namespace framework::server
