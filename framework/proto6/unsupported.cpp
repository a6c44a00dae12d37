// RPCs for features this framework does not offer (functions, ephemeral
// resources, moving state across types): each answers at once, with a clear
// diagnostic where Terraform expects a result.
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

// The four ephemeral handlers share one phrase, so Terraform shows the same error whichever of
// them it calls.
grpc::Status ProviderService::ValidateEphemeralResourceConfig(
    Ctx*, const tfplugin6::ValidateEphemeralResourceConfig::Request*,
    tfplugin6::ValidateEphemeralResourceConfig::Response* resp) {
  return Unsupported("Ephemeral Resources", resp);
}

grpc::Status ProviderService::OpenEphemeralResource(
    Ctx*, const tfplugin6::OpenEphemeralResource::Request*,
    tfplugin6::OpenEphemeralResource::Response* resp) {
  return Unsupported("Ephemeral Resources", resp);
}

grpc::Status ProviderService::RenewEphemeralResource(
    Ctx*, const tfplugin6::RenewEphemeralResource::Request*,
    tfplugin6::RenewEphemeralResource::Response* resp) {
  return Unsupported("Ephemeral Resources", resp);
}

grpc::Status ProviderService::CloseEphemeralResource(
    Ctx*, const tfplugin6::CloseEphemeralResource::Request*,
    tfplugin6::CloseEphemeralResource::Response* resp) {
  return Unsupported("Ephemeral Resources", resp);
}

// Succeeds with an empty response, because having no functions is a valid answer and not an error.
grpc::Status ProviderService::GetFunctions(Ctx*, const tfplugin6::GetFunctions::Request*,
                                           tfplugin6::GetFunctions::Response*) {
  return grpc::Status::OK;  // no functions
}

// Cannot go through Unsupported, because this response has no diagnostics field and reports
// through its error instead. HandlerFailed makes the same choice at compile time.
grpc::Status ProviderService::CallFunction(Ctx*, const tfplugin6::CallFunction::Request* req,
                                           tfplugin6::CallFunction::Response* resp) try {
  resp->mutable_error()->set_text("This provider has no function named " + req->name() + ".");
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
