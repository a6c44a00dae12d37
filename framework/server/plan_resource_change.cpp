#include "framework/server/plan.h"
#include "framework/server/server.h"

namespace framework::server {

PlanResourceChangeResponse Server::PlanResourceChange(const PlanResourceChangeRequest& req) {
  PlanResourceChangeResponse resp;
  const ResourceEntry* type = catalog().FindResource(req.typeName, resp.diagnostics);
  if (type == nullptr) return resp;
  // A destroy is planned without an instance. ModifyPlan runs on the serving
  // thread, so its instance is never configured: with no provider data it
  // has no client to block every other call on.
  std::unique_ptr<Resource> resource;
  if (!req.proposedNewState.IsNull()) resource = type->factory();
  PlanChangeResponse planned = PlanChange(
      context(), PlanChangeRequest{type->schema, req.priorState, req.proposedNewState, req.config},
      resource.get());
  resp.diagnostics.Append(planned.diagnostics);
  if (planned.diagnostics.HasError()) return resp;
  resp.plannedState = std::move(planned.planned);
  resp.requiresReplace = std::move(planned.requiresReplace);
  return resp;
}

}  // namespace framework::server
