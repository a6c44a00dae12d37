#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {
namespace {

// Applies static defaults where the configuration is null, then, when the
// resource is created or changes, marks computed attributes that the
// configuration leaves null (and that have no default) as unknown, so the
// provider can set them at apply. Configured values are never touched.
Value PlanAttributes(const Schema& schema, const Value& prior, const Value& proposed,
                     const Value& config) {
  Value planned = proposed;
  for (const auto& [name, attribute] : schema.attributes) {
    const Value* configured = config.Attribute(name);
    if (attribute.defaultValue && configured != nullptr && configured->IsNull()) {
      planned = planned.WithAttribute(name, attribute.defaultValue->DefaultValue());
    }
  }
  if (!prior.IsNull() && planned == prior) return planned;
  for (const auto& [name, attribute] : schema.attributes) {
    const Value* configured = config.Attribute(name);
    if (!attribute.computed || attribute.defaultValue || configured == nullptr ||
        !configured->IsNull()) {
      continue;
    }
    planned = planned.WithAttribute(name, Value::Unknown(configured->type()));
  }
  return planned;
}

}  // namespace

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
  if (!diags.HasError()) {
    // A destroy plan stays null; so does anything Terraform proposes as null.
    Value planned = proposed->IsNull() ? *proposed
                                       : PlanAttributes(type->schema, *prior, *proposed, *config);
    ToProto(planned, resp->mutable_planned_state());
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
