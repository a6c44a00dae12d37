// RPCs for features this framework does not offer (moving state across
// types): each answers at once, with a clear diagnostic.
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {
namespace {

// Builds the whole answer from one phrase: "Ephemeral Resources" gives the summary "Ephemeral
// Resources Not Supported" and reappears in the detail. The status stays OK, so Terraform sees the
// diagnostic and not a transport error. Works for any response that has a diagnostics field.
template <typename Response>
grpc::Status Unsupported(const std::string& what, Response* resp) try {
  Diagnostics diags;
  diags.AddError(what + " Not Supported", "This provider does not offer " + what + ".");
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  // The phrase stands in for the RPC's name in the failure text, since __func__ would name this
  // helper.
  return HandlerFailed(what.c_str(), resp);
}

}  // namespace

// Reads nothing from the request, so the answer is the same whatever the source and target types
// are.
grpc::Status ProviderService::MoveResourceState(Ctx*, const tfplugin6::MoveResourceState::Request*,
                                                tfplugin6::MoveResourceState::Response* resp) {
  return Unsupported("Moving Resource State", resp);
}

}  // namespace framework::proto6
