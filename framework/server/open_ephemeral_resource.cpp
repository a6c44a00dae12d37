#include "framework/server/server.h"

namespace framework::server {

OpenEphemeralResourceResponse Server::OpenEphemeralResource(
    const OpenEphemeralResourceRequest& req) {
  OpenEphemeralResourceResponse resp;
  auto resource = NewEphemeralResource(req.typeName, resp.diagnostics);
  if (resource == nullptr) return resp;
  ephemeral::OpenResponse opened{.Result = EphemeralResult(req.config)};
  resource->Open(context(), ephemeral::OpenRequest{Config(req.config)}, opened);
  resp.diagnostics.Append(opened.Diagnostics);
  if (opened.Diagnostics.HasError()) return resp;
  // Terraform opens only a wholly known configuration, and hands the result
  // on to what is configured from it right away.
  if (!opened.Result.Raw().IsWhollyKnown()) {
    resp.diagnostics.AddError("Provider returned invalid result object after open",
                              "The ephemeral resource left unknown values in its result.");
    return resp;
  }
  resp.result = opened.Result.Raw();
  resp.privateData = std::move(opened.Private);
  resp.renewAt = opened.RenewAt;
  return resp;
}

}  // namespace framework::server
