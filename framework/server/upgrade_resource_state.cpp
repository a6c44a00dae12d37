#include "framework/server/convert.h"
#include "framework/server/provider_server.h"
#include "framework/values/codec.h"

namespace framework::server {

grpc::Status ProviderServer::UpgradeResourceState(
    Ctx*, const tfplugin6::UpgradeResourceState::Request* req,
    tfplugin6::UpgradeResourceState::Response* resp) try {
  Diagnostics diags;
  const ResourceType* type = FindResource(req->type_name(), diags);
  if (type != nullptr) {
    if (req->version() > type->schema.version) {
      diags.AddError("Unable to Upgrade Resource State",
                     "The state was written by a newer version of the provider (schema version " +
                         std::to_string(req->version()) + "); upgrade the provider.");
    } else if (req->raw_state().json().empty()) {
      diags.AddError("Unable to Upgrade Resource State",
                     "The state holds no JSON; the legacy flatmap format is not supported.");
    } else {
      // Every schema version so far shares one layout, so the stored JSON is
      // read with the current schema, dropping attributes it no longer has.
      Diagnostics decoding;
      auto state = DecodeStateJSON(req->raw_state().json(), type->type, decoding);
      if (state) {
        ToProto(*state, resp->mutable_upgraded_state());
      } else {
        diags.AddError("Unable to Read Previously Saved State for UpgradeResourceState",
                       "The stored state does not fit the resource's schema: " +
                           decoding[0].detail);
      }
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
