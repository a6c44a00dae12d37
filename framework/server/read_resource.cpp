#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {

grpc::Status ProviderServer::ReadResource(Ctx*, const tfplugin6::ReadResource::Request* req,
                                          tfplugin6::ReadResource::Response* resp) try {
  Diagnostics diags;
  resp->set_private_(req->private_());
  const ResourceType* type = FindResource(req->type_name(), diags);
  std::optional<Value> current;
  if (type != nullptr) current = FromProto(req->current_state(), type->type, "state", diags);
  if (current) {
    Value newState = *current;  // a failed refresh keeps the prior state
    if (!current->IsNull()) {
      if (auto resource = NewResource(req->type_name(), diags)) {
        resource::ReadResponse result{State(*current), {}};
        resource->Read(stopToken(), resource::ReadRequest{State(*current)}, result);
        diags.Append(result.Diagnostics);
        if (!result.Diagnostics.HasError()) newState = result.State.Raw();
      }
    }
    if (!newState.IsWhollyKnown()) {
      diags.AddError("Provider returned invalid result object after refresh",
                     "The provider left unknown values in the refreshed state of the resource.");
      newState = *current;
    }
    ToProto(newState, resp->mutable_new_state());
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp, req->current_state());
}

}  // namespace framework::server
