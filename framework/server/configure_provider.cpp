#include <mutex>

#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {

grpc::Status ProviderServer::ConfigureProvider(Ctx*,
                                               const tfplugin6::ConfigureProvider::Request* req,
                                               tfplugin6::ConfigureProvider::Response* resp) try {
  Diagnostics diags;
  const Catalog& c = catalog();
  if (auto config = FromProto(req->config(), c.providerType, "configuration", diags)) {
    provider::ConfigureRequest configure{req->terraform_version(), Config(*config)};
    provider::ConfigureResponse result;
    provider_->Configure(stopToken(), configure, result);
    diags.Append(result.Diagnostics);
    if (!result.Diagnostics.HasError()) {
      std::unique_lock lock(dataMutex_);
      resourceData_ = std::move(result.ResourceData);
      dataSourceData_ = std::move(result.DataSourceData);
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderServer::StopProvider(Ctx*, const tfplugin6::StopProvider::Request*,
                                          tfplugin6::StopProvider::Response*) {
  stop_.request_stop();
  return grpc::Status::OK;
}

}  // namespace framework::server
