/*
 * Hands an import request's type name and ID to the framework server and returns the resources it
 * found.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::ImportResourceState(
    Ctx*, const tfplugin6::ImportResourceState::Request* req,
    tfplugin6::ImportResourceState::Response* resp) try {
  const server::ImportResourceStateResponse imported =
      server_.ImportResourceState({req->type_name(), req->id()});
  // One ID may yield several resources or none, and each carries its own type name. Whatever was
  // imported is sent even if the diagnostics contain errors.
  for (const server::ImportedResource& resource : imported.importedResources) {
    auto* out = resp->add_imported_resources();
    out->set_type_name(resource.typeName);
    ToProto(resource.state, out->mutable_state());
  }
  ToProto(imported.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
