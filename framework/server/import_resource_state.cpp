/*
 * Imports an existing object by its id: a configured resource instance fills in a state, which
 * becomes the single imported entry under the requested type name. A failure leaves the list empty
 * and explains itself in the diagnostics.
 */
#include "framework/server/server.h"

namespace framework::server {

ImportResourceStateResponse Server::ImportResourceState(const ImportResourceStateRequest& req) {
  ImportResourceStateResponse resp;
  const ResourceEntry* type = catalog().FindResource(req.typeName, resp.diagnostics);
  if (type == nullptr) return resp;
  auto resource = NewResource(req.typeName, resp.diagnostics);
  if (resource == nullptr) return resp;
  // The state starts as a typed null, so a null afterwards means ImportState wrote nothing.
  resource::ImportStateResponse result{State(Value::Null(type->type)), {}};
  resource->ImportState(context(), resource::ImportStateRequest{req.id}, result);
  resp.diagnostics.Append(result.Diagnostics);
  if (result.Diagnostics.HasError()) return resp;
  if (result.State.IsNull()) {
    resp.diagnostics.AddError("Missing Resource Import State",
                              "The provider reported success but wrote no state for the import.");
    return resp;
  }
  resp.importedResources.push_back({req.typeName, result.State.Raw()});
  return resp;
}

}  // namespace framework::server
