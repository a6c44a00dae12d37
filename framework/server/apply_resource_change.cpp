#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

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

}  // namespace

grpc::Status ProviderServer::ApplyResourceChange(
    Ctx*, const tfplugin6::ApplyResourceChange::Request* req,
    tfplugin6::ApplyResourceChange::Response* resp) try {
  Diagnostics diags;
  resp->set_private_(req->planned_private());
  const ResourceType* type = FindResource(req->type_name(), diags);
  std::optional<Value> prior, planned, config;
  if (type != nullptr) {
    prior = FromProto(req->prior_state(), type->type, "prior state", diags);
    planned = FromProto(req->planned_state(), type->type, "planned state", diags);
    config = FromProto(req->config(), type->type, "configuration", diags);
  }
  std::unique_ptr<Resource> resource;
  if (!diags.HasError()) resource = NewResource(req->type_name(), diags);

  // Whatever fails, Terraform must be told the truth: a failed create leaves
  // nothing, a failed update or delete keeps the prior state.
  Value newState = prior ? *prior : Value::Null(type ? type->type : Type::String());
  if (resource != nullptr && !diags.HasError()) {
    const Context ctx = stopToken();
    if (planned->IsNull()) {
      resource::DeleteResponse result;
      resource->Delete(ctx, resource::DeleteRequest{State(*prior)}, result);
      diags.Append(result.Diagnostics);
      if (!result.Diagnostics.HasError()) newState = Value::Null(type->type);
    } else if (prior->IsNull()) {
      resource::CreateResponse result{State(*planned), {}};
      resource->Create(ctx, resource::CreateRequest{Config(*config), Plan(*planned)}, result);
      diags.Append(result.Diagnostics);
      if (!result.Diagnostics.HasError()) {
        CheckNewState(result.State.Raw(), diags);
        if (!diags.HasError()) newState = result.State.Raw();
      }
    } else {
      resource::UpdateResponse result{State(*planned), {}};
      resource->Update(ctx, resource::UpdateRequest{Config(*config), Plan(*planned), State(*prior)},
                       result);
      diags.Append(result.Diagnostics);
      if (!result.Diagnostics.HasError()) {
        CheckNewState(result.State.Raw(), diags);
        if (!diags.HasError()) newState = result.State.Raw();
      }
    }
  }
  if (type != nullptr) ToProto(newState, resp->mutable_new_state());
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp, req->prior_state());
}

}  // namespace framework::server
