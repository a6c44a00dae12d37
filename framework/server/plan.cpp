/*
 * Turns Terraform's proposed state into a planned one by passing a single value through successive
 * steps, each working on what the one before left. Schema-driven steps come first and the
 * resource's own ModifyPlan has the last word. Replacement paths and diagnostics build up beside
 * the value, and an error from the modifiers keeps ModifyPlan from running.
 */
#include "framework/server/plan.h"

#include <string>

namespace framework::server {
namespace {

Value ApplyDefaults(const Schema& schema, const Value& proposed, const Value& config) {
  Value planned = proposed;
  for (const auto& [name, attribute] : schema.attributes) {
    const Value* configured = config.Attribute(name);
    // A null in the configuration decides, not a null in the proposal, so a prior value carried
    // into the proposal is overwritten by the default.
    if (attribute.defaultValue && configured != nullptr && configured->IsNull()) {
      planned = planned.WithAttribute(name, attribute.defaultValue->DefaultValue());
    }
  }
  return planned;
}

// Computed attributes that the configuration leaves null (and that have no
// default) may change with any change of the resource; the provider sets
// them at apply.
Value MarkComputedUnknown(const Schema& schema, const Value& planned, const Value& config) {
  Value marked = planned;
  for (const auto& [name, attribute] : schema.attributes) {
    const Value* configured = config.Attribute(name);
    // Attributes with a default already hold their planned value, and marking them would throw it
    // away.
    if (!attribute.computed || attribute.defaultValue || configured == nullptr ||
        !configured->IsNull()) {
      continue;
    }
    marked = marked.WithAttribute(name, Value::Unknown(configured->type()));
  }
  return marked;
}

void RunAttributeModifiers(const PlanChangeRequest& req, PlanChangeResponse& resp) {
  const bool creating = req.prior.IsNull();
  for (const auto& [name, attribute] : req.schema.attributes) {
    if (attribute.planModifiers.empty()) continue;
    const Type type = attribute.ValueType();
    const Value* config = req.config.Attribute(name);
    const Value* prior = req.prior.Attribute(name);
    PlanModifyRequest modify{
        .path = Path::Root(name),
        .config = config != nullptr ? *config : Value::Null(type),
        .state = prior != nullptr ? *prior : Value::Null(type),
        .plan = *resp.planned.Attribute(name),
        .creating = creating,
    };
    bool replace = false;
    for (const auto& modifier : attribute.planModifiers) {
      PlanModifyResponse result{.plan = modify.plan};
      modifier->PlanModify(modify, result);
      resp.diagnostics.Append(result.diagnostics);
      // The next modifier starts from this result, while a replacement asked for by an earlier one
      // stands. An error does not stop the chain.
      modify.plan = result.plan;
      replace = replace || result.requiresReplace;
    }
    resp.planned = resp.planned.WithAttribute(name, modify.plan);
    if (replace) resp.requiresReplace.push_back(modify.path);
  }
}

void AddUnique(std::vector<Path>& paths, const Path& path) {
  for (const Path& existing : paths) {
    if (existing == path) return;
  }
  paths.push_back(path);
}

}  // namespace

PlanChangeResponse PlanChange(Context ctx, const PlanChangeRequest& req, Resource* resource) {
  PlanChangeResponse resp{.planned = req.proposed};
  if (req.proposed.IsNull()) return resp;

  resp.planned = ApplyDefaults(req.schema, req.proposed, req.config);
  // Defaults must be in place before this comparison. With a prior size of 3 that came from a
  // default of 3 and a proposed size of null, comparing first would see a change and turn computed
  // attributes unknown.
  if (req.prior.IsNull() || resp.planned != req.prior) {
    resp.planned = MarkComputedUnknown(req.schema, resp.planned, req.config);
  }
  RunAttributeModifiers(req, resp);
  if (resp.diagnostics.HasError() || resource == nullptr) return resp;

  resource::ModifyPlanResponse modified{.Plan = Plan(resp.planned)};
  resource->ModifyPlan(ctx, resource::ModifyPlanRequest{Config(req.config), State(req.prior)},
                       modified);
  resp.diagnostics.Append(modified.Diagnostics);
  if (modified.Diagnostics.HasError()) return resp;
  resp.planned = modified.Plan.Raw();
  // An attribute's modifiers may already have listed the same path.
  for (const Path& path : modified.RequiresReplace) AddUnique(resp.requiresReplace, path);
  return resp;
}

}  // namespace framework::server
