#include "framework/server/server.h"

namespace framework::server {
namespace {

// A successful create or update must leave a wholly known state.
void CheckNewState(const Value& state, Diagnostics& diags) {
  if (state.IsNull()) {
    diags.AddError("Missing Resource State After Apply",
                   "The provider reported success but returned no state for the resource.");
  } else if (!state.IsWhollyKnown()) {
    diags.AddError("Provider returned invalid result object after apply",
                   "The provider left unknown values in the new state of the resource.");
  }
}

// The state a successful create or update wrote, or nothing with the
// diagnostics explaining why not.
template <typename Response>
std::optional<Value> WrittenState(const Response& result, Diagnostics& diags) {
  diags.Append(result.Diagnostics);
  if (result.Diagnostics.HasError()) return std::nullopt;
  CheckNewState(result.State.Raw(), diags);
  if (diags.HasError()) return std::nullopt;
  return result.State.Raw();
}

}  // namespace

ApplyResourceChangeResponse Server::ApplyResourceChange(const ApplyResourceChangeRequest& req) {
  // Whatever fails, Terraform must be told the truth: a failed create leaves
  // nothing, a failed update or delete keeps the prior state.
  ApplyResourceChangeResponse resp{.newState = req.priorState};
  auto resource = NewResource(req.typeName, resp.diagnostics);
  if (resource == nullptr) return resp;
  const Context ctx = context();
  if (req.plannedState.IsNull()) {
    resource::DeleteResponse result;
    resource->Delete(ctx, resource::DeleteRequest{State(req.priorState)}, result);
    resp.diagnostics.Append(result.Diagnostics);
    if (!result.Diagnostics.HasError()) resp.newState = Value::Null(req.priorState.type());
  } else if (req.priorState.IsNull()) {
    resource::CreateResponse result{State(req.plannedState), {}};
    resource->Create(ctx, resource::CreateRequest{Config(req.config), Plan(req.plannedState)},
                     result);
    if (auto written = WrittenState(result, resp.diagnostics)) resp.newState = *written;
  } else {
    resource::UpdateResponse result{State(req.plannedState), {}};
    resource->Update(
        ctx,
        resource::UpdateRequest{Config(req.config), Plan(req.plannedState), State(req.priorState)},
        result);
    if (auto written = WrittenState(result, resp.diagnostics)) resp.newState = *written;
  }
  return resp;
}

}  // namespace framework::server
