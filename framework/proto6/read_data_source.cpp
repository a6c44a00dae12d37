/*
 * Reads a data source: the type name selects the type that the configuration is decoded against,
 * and the server's read runs only if both steps succeed. The gathered diagnostics are sent either
 * way, and the state only if the read returned one.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::ReadDataSource(Ctx*, const tfplugin6::ReadDataSource::Request* req,
                                             tfplugin6::ReadDataSource::Response* resp) try {
  Diagnostics diags;
  if (auto type = server_.DataSourceType(req->type_name(), diags)) {
    if (auto config = ConfigFromProto(req->config(), *type, diags)) {
      server::ReadDataSourceResponse read = server_.ReadDataSource({req->type_name(), *config});
      diags.Append(read.diagnostics);
      if (read.state) ToProto(*read.state, resp->mutable_state());
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
