#include "framework/server/convert.h"
#include "framework/server/plan.h"
#include "framework/server/provider_server.h"

namespace framework::server {

grpc::Status ProviderServer::PlanResourceChange(
    Ctx*, const tfplugin6::PlanResourceChange::Request* req,
    tfplugin6::PlanResourceChange::Response* resp) try {
  Diagnostics diags;
  resp->set_planned_private(req->prior_private());
  const ResourceType* type = FindResource(req->type_name(), diags);
  std::optional<Value> prior, proposed, config;
  if (type != nullptr) {
    prior = FromProto(req->prior_state(), type->type, "prior state", diags);
    proposed = FromProto(req->proposed_new_state(), type->type, "proposed new state", diags);
    config = FromProto(req->config(), type->type, "configuration", diags);
  }
  std::unique_ptr<Resource> resource;
  if (!diags.HasError() && !proposed->IsNull()) resource = NewResource(req->type_name(), diags);
  if (!diags.HasError()) {
    PlanChangeResponse planned = PlanChange(
        stopToken(), PlanChangeRequest{type->schema, *prior, *proposed, *config}, resource.get());
    diags.Append(planned.diagnostics);
    if (!planned.diagnostics.HasError()) {
      ToProto(planned.planned, resp->mutable_planned_state());
      for (const Path& path : planned.requiresReplace) ToProto(path, resp->add_requires_replace());
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
