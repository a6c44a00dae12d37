/*
 * Passes a stored state's type name, version and JSON to the server, then copies the upgraded
 * state and the diagnostics into the response.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::UpgradeResourceState(
    Ctx*, const tfplugin6::UpgradeResourceState::Request* req,
    tfplugin6::UpgradeResourceState::Response* resp) try {
  // A flatmap-only state arrives as no JSON, which the server refuses.
  const server::UpgradeResourceStateResponse upgraded =
      server_.UpgradeResourceState({req->type_name(), req->version(), req->raw_state().json()});
  // With no upgraded state the response field stays unset, and the diagnostics are all the answer
  // carries.
  if (upgraded.upgradedState) ToProto(*upgraded.upgradedState, resp->mutable_upgraded_state());
  ToProto(upgraded.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
