/*
 * Renews an ephemeral resource on a newly configured instance, which receives the request's
 * private data as its link to what was opened.
 */
#include "framework/server/server.h"

namespace framework::server {

RenewEphemeralResourceResponse Server::RenewEphemeralResource(
    const RenewEphemeralResourceRequest& req) {
  RenewEphemeralResourceResponse resp;
  auto resource = NewEphemeralResource(req.typeName, resp.diagnostics);
  if (resource == nullptr) return resp;
  // Starts out with the old private data, so a Renew that leaves Private alone hands it back
  // unchanged.
  ephemeral::RenewResponse renewed{.Private = req.privateData};
  resource->Renew(context(), ephemeral::RenewRequest{req.privateData}, renewed);
  resp.diagnostics.Append(renewed.Diagnostics);
  // After a failed renewal Terraform renews no more.
  if (renewed.Diagnostics.HasError()) return resp;
  resp.privateData = std::move(renewed.Private);
  resp.renewAt = renewed.RenewAt;
  return resp;
}

}  // namespace framework::server
