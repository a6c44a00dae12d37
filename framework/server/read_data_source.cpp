#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {

grpc::Status ProviderServer::ReadDataSource(Ctx*, const tfplugin6::ReadDataSource::Request* req,
                                            tfplugin6::ReadDataSource::Response* resp) try {
  Diagnostics diags;
  const DataSourceType* type = FindDataSource(req->type_name(), diags);
  std::optional<Value> config;
  if (type != nullptr) config = FromProto(req->config(), type->type, "configuration", diags);
  std::unique_ptr<DataSource> dataSource;
  if (config) dataSource = NewDataSource(req->type_name(), diags);
  if (dataSource != nullptr) {
    datasource::ReadResponse result{State(*config), {}};
    dataSource->Read(stopToken(), datasource::ReadRequest{Config(*config)}, result);
    diags.Append(result.Diagnostics);
    if (!result.Diagnostics.HasError()) {
      if (result.State.Raw().IsWhollyKnown()) {
        ToProto(result.State.Raw(), resp->mutable_state());
      } else {
        diags.AddError("Provider returned invalid result object after read",
                       "The data source left unknown values in its state.");
      }
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
