// The tfplugin6.Provider gRPC service: the framework's rules for each RPC
// over a provider author's Provider, Resource and DataSource objects. One
// method per RPC, each in the file named after the RPC.
//
// Thread-safety: gRPC calls the methods concurrently. The schemas are built
// once and then only read; the provider data set by ConfigureProvider is
// guarded by a reader-writer lock.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stop_token>
#include <string>

#include "framework/proto/tfplugin6.grpc.pb.h"
#include "framework/provider.h"

namespace framework::server {

class ProviderServer final : public tfplugin6::Provider::Service {
 public:
  explicit ProviderServer(ProviderFactory factory);

  using Ctx = grpc::ServerContext;
  grpc::Status GetMetadata(Ctx*, const tfplugin6::Metadata::Request*,
                           tfplugin6::Metadata::Response*) override;
  grpc::Status GetProviderSchema(Ctx*, const tfplugin6::GetProviderSchema::Request*,
                                 tfplugin6::GetProviderSchema::Response*) override;
  grpc::Status ValidateProviderConfig(Ctx*, const tfplugin6::ValidateProviderConfig::Request*,
                                      tfplugin6::ValidateProviderConfig::Response*) override;
  grpc::Status ValidateResourceConfig(Ctx*, const tfplugin6::ValidateResourceConfig::Request*,
                                      tfplugin6::ValidateResourceConfig::Response*) override;
  grpc::Status ValidateDataResourceConfig(
      Ctx*, const tfplugin6::ValidateDataResourceConfig::Request*,
      tfplugin6::ValidateDataResourceConfig::Response*) override;
  grpc::Status UpgradeResourceState(Ctx*, const tfplugin6::UpgradeResourceState::Request*,
                                    tfplugin6::UpgradeResourceState::Response*) override;
  grpc::Status ConfigureProvider(Ctx*, const tfplugin6::ConfigureProvider::Request*,
                                 tfplugin6::ConfigureProvider::Response*) override;
  grpc::Status ReadResource(Ctx*, const tfplugin6::ReadResource::Request*,
                            tfplugin6::ReadResource::Response*) override;
  grpc::Status PlanResourceChange(Ctx*, const tfplugin6::PlanResourceChange::Request*,
                                  tfplugin6::PlanResourceChange::Response*) override;
  grpc::Status ApplyResourceChange(Ctx*, const tfplugin6::ApplyResourceChange::Request*,
                                   tfplugin6::ApplyResourceChange::Response*) override;
  grpc::Status ImportResourceState(Ctx*, const tfplugin6::ImportResourceState::Request*,
                                   tfplugin6::ImportResourceState::Response*) override;
  grpc::Status MoveResourceState(Ctx*, const tfplugin6::MoveResourceState::Request*,
                                 tfplugin6::MoveResourceState::Response*) override;
  grpc::Status ReadDataSource(Ctx*, const tfplugin6::ReadDataSource::Request*,
                              tfplugin6::ReadDataSource::Response*) override;
  grpc::Status ValidateEphemeralResourceConfig(
      Ctx*, const tfplugin6::ValidateEphemeralResourceConfig::Request*,
      tfplugin6::ValidateEphemeralResourceConfig::Response*) override;
  grpc::Status OpenEphemeralResource(Ctx*, const tfplugin6::OpenEphemeralResource::Request*,
                                     tfplugin6::OpenEphemeralResource::Response*) override;
  grpc::Status RenewEphemeralResource(Ctx*, const tfplugin6::RenewEphemeralResource::Request*,
                                      tfplugin6::RenewEphemeralResource::Response*) override;
  grpc::Status CloseEphemeralResource(Ctx*, const tfplugin6::CloseEphemeralResource::Request*,
                                      tfplugin6::CloseEphemeralResource::Response*) override;
  grpc::Status GetFunctions(Ctx*, const tfplugin6::GetFunctions::Request*,
                            tfplugin6::GetFunctions::Response*) override;
  grpc::Status CallFunction(Ctx*, const tfplugin6::CallFunction::Request*,
                            tfplugin6::CallFunction::Response*) override;
  grpc::Status StopProvider(Ctx*, const tfplugin6::StopProvider::Request*,
                            tfplugin6::StopProvider::Response*) override;

 private:
  struct ResourceType {
    ResourceFactory factory;
    framework::Schema schema;
    Type type;
  };
  struct DataSourceType {
    DataSourceFactory factory;
    framework::Schema schema;
    Type type;
  };
  // Everything the provider declares, built once on first use.
  struct Catalog {
    std::string typeName;
    framework::Schema providerSchema;
    Type providerType;
    std::map<std::string, ResourceType, std::less<>> resources;
    std::map<std::string, DataSourceType, std::less<>> dataSources;
    Diagnostics diagnostics;  // from the provider's Schema/Metadata calls
  };

  const Catalog& catalog();
  std::stop_token stopToken() const { return stop_.get_token(); }

  // A configured instance of a type, or nullptr with diagnostics explaining why.
  std::unique_ptr<Resource> NewResource(std::string_view typeName, Diagnostics& diags);
  std::unique_ptr<DataSource> NewDataSource(std::string_view typeName, Diagnostics& diags);
  const ResourceType* FindResource(std::string_view typeName, Diagnostics& diags);
  const DataSourceType* FindDataSource(std::string_view typeName, Diagnostics& diags);

  ProviderFactory factory_;
  std::unique_ptr<Provider> provider_;
  std::once_flag catalogOnce_;
  Catalog catalog_;
  std::stop_source stop_;

  std::shared_mutex dataMutex_;
  std::any resourceData_;
  std::any dataSourceData_;
};

// Runs every validator of every attribute of `schema` on `config`, keeping
// every diagnostic, each on its attribute's path.
void ValidateAttributes(const Schema& schema, const Value& config, Diagnostics& diags);

}  // namespace framework::server
