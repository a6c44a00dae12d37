/*
 * Refreshes a resource by decoding its current state, having the framework server read it and
 * returning the new state.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::ReadResource(Ctx*, const tfplugin6::ReadResource::Request* req,
                                           tfplugin6::ReadResource::Response* resp) try {
  Diagnostics diags;
  // Copied first, so Terraform gets its private bytes back even when the read fails.
  resp->set_private_(req->private_());
  if (auto type = server_.ResourceType(req->type_name(), diags)) {
    if (auto current = FromProto(req->current_state(), *type, "state", diags)) {
      server::ReadResourceResponse read = server_.ReadResource({req->type_name(), *current});
      diags.Append(read.diagnostics);
      ToProto(read.newState, resp->mutable_new_state());
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  // req is a parameter and so still usable here, unlike the locals of the try block. Its current
  // state is the fallback if new_state was not yet set.
  return HandlerFailed(__func__, resp, req->current_state());
}

}  // namespace framework::proto6
