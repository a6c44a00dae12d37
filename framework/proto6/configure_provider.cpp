/*
 * Decodes the provider's configuration against the provider's own type, hands it to the server
 * together with the Terraform version, and passes a stop request on to the same server. Decoding
 * errors and configuration errors travel in one diagnostics list.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::ConfigureProvider(Ctx*,
                                                const tfplugin6::ConfigureProvider::Request* req,
                                                tfplugin6::ConfigureProvider::Response* resp) try {
  Diagnostics diags;
  // The server is not called when decoding fails; the list then holds the decoding error alone.
  if (auto config = ConfigFromProto(req->config(), server_.ProviderType(), diags)) {
    diags.Append(server_.ConfigureProvider({req->terraform_version(), *config}).diagnostics);
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::StopProvider(Ctx*, const tfplugin6::StopProvider::Request*,
                                           tfplugin6::StopProvider::Response*) {
  server_.StopProvider();
  return grpc::Status::OK;
}

}  // namespace framework::proto6
