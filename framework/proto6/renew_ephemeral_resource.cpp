/*
 * Renews an open ephemeral resource. No type lookup or decoding happens here, because the server
 * is given just the type name and the private bytes, as they came in the request.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::RenewEphemeralResource(
    Ctx*, const tfplugin6::RenewEphemeralResource::Request* req,
    tfplugin6::RenewEphemeralResource::Response* resp) try {
  server::RenewEphemeralResourceResponse renewed =
      server_.RenewEphemeralResource({req->type_name(), req->private_()});
  // Without new private bytes the field is left unset rather than filled with an empty value.
  if (!renewed.privateData.empty()) resp->set_private_(std::move(renewed.privateData));
  if (renewed.renewAt) ToProto(*renewed.renewAt, resp->mutable_renew_at());
  ToProto(renewed.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
