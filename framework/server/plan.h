// The framework's rules for planning a change of a managed resource, apart
// from looking up and configuring the resource: Server::PlanResourceChange
// runs them, and tests run them on a schema of their own.
#pragma once

#include <vector>

#include "framework/diag/diagnostics.h"
#include "framework/resource.h"
#include "framework/schema/schema.h"
#include "framework/values/value.h"

namespace framework::server {

struct PlanChangeRequest {
  const Schema& schema;
  Value prior;     // null when the resource is created
  Value proposed;  // Terraform's proposed new state; null for a destroy
  Value config;
};

struct PlanChangeResponse {
  Value planned;
  std::vector<Path> requiresReplace;
  Diagnostics diagnostics;
};

// Plans in a fixed order: static defaults where the configuration is null;
// when the resource is created or changes, computed attributes the
// configuration leaves null become unknown; each attribute's plan modifiers;
// then the resource's ModifyPlan (when `resource` is given). A destroy is
// planned as null and nothing runs.
PlanChangeResponse PlanChange(Context ctx, const PlanChangeRequest& req, Resource* resource);

}  // namespace framework::server
