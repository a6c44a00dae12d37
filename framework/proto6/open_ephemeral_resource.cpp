/*
 * Opens an ephemeral resource in three steps, each needing the one before: look up the type by
 * name, decode the configuration against it, call the server. Errors from the step that stops the
 * chain end up in the response.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::OpenEphemeralResource(
    Ctx*, const tfplugin6::OpenEphemeralResource::Request* req,
    tfplugin6::OpenEphemeralResource::Response* resp) try {
  Diagnostics diags;
  if (auto type = server_.EphemeralResourceType(req->type_name(), diags)) {
    if (auto config = ConfigFromProto(req->config(), *type, diags)) {
      server::OpenEphemeralResourceResponse opened =
          server_.OpenEphemeralResource({req->type_name(), *config});
      diags.Append(opened.diagnostics);
      // Each part is copied if the server returned it, whatever the diagnostics say; an absent
      // part leaves its field unset.
      if (opened.result) ToProto(*opened.result, resp->mutable_result());
      if (!opened.privateData.empty()) resp->set_private_(std::move(opened.privateData));
      if (opened.renewAt) ToProto(*opened.renewAt, resp->mutable_renew_at());
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
