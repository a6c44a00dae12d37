#include "framework/server/server.h"

namespace framework::server {

ReadResourceResponse Server::ReadResource(const ReadResourceRequest& req) {
  // A failed refresh keeps the prior state: null would tell Terraform that
  // the resource is gone.
  ReadResourceResponse resp{.newState = req.currentState};
  if (req.currentState.IsNull()) return resp;
  if (auto resource = NewResource(req.typeName, resp.diagnostics)) {
    resource::ReadResponse result{State(req.currentState), {}};
    resource->Read(context(), resource::ReadRequest{State(req.currentState)}, result);
    resp.diagnostics.Append(result.Diagnostics);
    if (!result.Diagnostics.HasError()) resp.newState = result.State.Raw();
  }
  if (!resp.newState.IsWhollyKnown()) {
    resp.diagnostics.AddError(
        "Provider returned invalid result object after refresh",
        "The provider left unknown values in the refreshed state of the resource.");
    resp.newState = req.currentState;
  }
  return resp;
}

}  // namespace framework::server
