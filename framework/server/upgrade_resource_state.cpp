#include "framework/server/server.h"
#include "framework/values/codec.h"

namespace framework::server {

UpgradeResourceStateResponse Server::UpgradeResourceState(const UpgradeResourceStateRequest& req) {
  UpgradeResourceStateResponse resp;
  const ResourceEntry* type = catalog().FindResource(req.typeName, resp.diagnostics);
  if (type == nullptr) return resp;
  if (req.version > type->schema.version) {
    resp.diagnostics.AddError(
        "Unable to Upgrade Resource State",
        "The state was written by a newer version of the provider (schema version " +
            std::to_string(req.version) + "); upgrade the provider.");
    return resp;
  }
  if (req.rawStateJSON.empty()) {
    resp.diagnostics.AddError(
        "Unable to Upgrade Resource State",
        "The state holds no JSON; the legacy flatmap format is not supported.");
    return resp;
  }
  // Every schema version so far shares one layout, so the stored JSON is
  // read with the current schema, dropping attributes it no longer has.
  Diagnostics decoding;
  resp.upgradedState = DecodeStateJSON(req.rawStateJSON, type->type, decoding);
  if (!resp.upgradedState) {
    resp.diagnostics.AddError(
        "Unable to Read Previously Saved State for UpgradeResourceState",
        "The stored state does not fit the resource's schema: " + decoding[0].detail);
  }
  return resp;
}

}  // namespace framework::server
