/*
 * Closes an ephemeral resource by passing the request's type name and private bytes to the server,
 * and answers with nothing but the diagnostics that come back.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::CloseEphemeralResource(
    Ctx*, const tfplugin6::CloseEphemeralResource::Request* req,
    tfplugin6::CloseEphemeralResource::Response* resp) try {
  ToProto(server_.CloseEphemeralResource({req->type_name(), req->private_()}).diagnostics,
          resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
