/*
 * Plans a change to a managed resource by decoding both states and the configuration against the
 * resource's type and returning the server's planned state and replacement paths.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::PlanResourceChange(
    Ctx*, const tfplugin6::PlanResourceChange::Request* req,
    tfplugin6::PlanResourceChange::Response* resp) try {
  Diagnostics diags;
  // Set first, so the private bytes are echoed even if planning ends in an error or an exception.
  resp->set_planned_private(req->prior_private());
  if (auto type = server_.ResourceType(req->type_name(), diags)) {
    auto prior = FromProto(req->prior_state(), *type, "prior state", diags);
    auto proposed = FromProto(req->proposed_new_state(), *type, "proposed new state", diags);
    auto config = ConfigFromProto(req->config(), *type, diags);
    // All three values are decoded before this test, so one answer can report several failures. A
    // failed decode adds an error, which is why the dereferences below need no check of their own.
    if (!diags.HasError()) {
      server::PlanResourceChangeResponse planned =
          server_.PlanResourceChange({req->type_name(), *prior, *proposed, *config});
      diags.Append(planned.diagnostics);
      if (planned.plannedState) ToProto(*planned.plannedState, resp->mutable_planned_state());
      for (const Path& path : planned.requiresReplace) ToProto(path, resp->add_requires_replace());
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
