#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {

grpc::Status ProviderServer::ImportResourceState(
    Ctx*, const tfplugin6::ImportResourceState::Request* req,
    tfplugin6::ImportResourceState::Response* resp) try {
  Diagnostics diags;
  const ResourceType* type = FindResource(req->type_name(), diags);
  std::unique_ptr<Resource> resource;
  if (type != nullptr) resource = NewResource(req->type_name(), diags);
  if (resource != nullptr) {
    resource::ImportStateResponse result{State(Value::Null(type->type)), {}};
    resource->ImportState(stopToken(), resource::ImportStateRequest{req->id()}, result);
    diags.Append(result.Diagnostics);
    if (!result.Diagnostics.HasError()) {
      if (result.State.IsNull()) {
        diags.AddError("Missing Resource Import State",
                       "The provider reported success but wrote no state for the import.");
      } else {
        auto* imported = resp->add_imported_resources();
        imported->set_type_name(req->type_name());
        ToProto(result.State.Raw(), imported->mutable_state());
      }
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
