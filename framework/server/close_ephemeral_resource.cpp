/*
 * Closes an ephemeral resource through an instance obtained by type name, handing it the private
 * data from the request. If there is no instance, the response carries only the diagnostics
 * gathered while obtaining it.
 */
#include "framework/server/server.h"

namespace framework::server {

CloseEphemeralResourceResponse Server::CloseEphemeralResource(
    const CloseEphemeralResourceRequest& req) {
  CloseEphemeralResourceResponse resp;
  auto resource = NewEphemeralResource(req.typeName, resp.diagnostics);
  if (resource == nullptr) return resp;
  ephemeral::CloseResponse closed;
  resource->Close(context(), ephemeral::CloseRequest{req.privateData}, closed);
  resp.diagnostics.Append(closed.Diagnostics);
  return resp;
}

}  // namespace framework::server
