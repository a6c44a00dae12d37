/*
 * Answers an apply by decoding the three values with the resource's type, running the server's
 * apply on them, and encoding the resulting state with the diagnostics gathered on the way. A type
 * that is not found leaves the new state unset.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::ApplyResourceChange(
    Ctx*, const tfplugin6::ApplyResourceChange::Request* req,
    tfplugin6::ApplyResourceChange::Response* resp) try {
  Diagnostics diags;
  resp->set_private_(req->planned_private());
  if (auto type = server_.ResourceType(req->type_name(), diags)) {
    auto prior = FromProto(req->prior_state(), *type, "prior state", diags);
    auto planned = FromProto(req->planned_state(), *type, "planned state", diags);
    auto config = ConfigFromProto(req->config(), *type, diags);
    // Undecodable input changes nothing: the prior state stays, or none.
    Value newState = prior ? *prior : Value::Null(*type);
    // Guards the dereferences below, which need all three values decoded.
    if (!diags.HasError()) {
      server::ApplyResourceChangeResponse applied =
          server_.ApplyResourceChange({req->type_name(), *prior, *planned, *config});
      diags.Append(applied.diagnostics);
      // Taken even when the apply reported errors, so whatever state it returned reaches
      // Terraform.
      newState = std::move(applied.newState);
    }
    ToProto(newState, resp->mutable_new_state());
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp, req->prior_state());
}

}  // namespace framework::proto6
