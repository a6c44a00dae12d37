// What a provider author implements for a managed resource type. The
// framework creates a fresh instance per request through the type's factory.
// Before an operation that runs on a worker it calls Configure with the
// provider data; an error diagnostic from Configure ends the request without
// the operation. ValidateConfig and ModifyPlan run on the serving thread, on
// an instance that is never configured: it holds nothing to reach a service
// with (framework/context.h says why).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/context.h"
#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/type_hooks.h"

namespace framework {

namespace resource {

struct CreateRequest {
  framework::Config Config;
  framework::Plan Plan;
};
struct CreateResponse {
  framework::State State;
  framework::Diagnostics Diagnostics;
};
struct ReadRequest {
  framework::State State;
};
struct ReadResponse {
  framework::State State;
  framework::Diagnostics Diagnostics;
};
struct UpdateRequest {
  framework::Config Config;
  framework::Plan Plan;
  framework::State State;
};
struct UpdateResponse {
  framework::State State;
  framework::Diagnostics Diagnostics;
};
struct DeleteRequest {
  framework::State State;
};
struct DeleteResponse {
  framework::Diagnostics Diagnostics;
};
struct ModifyPlanRequest {
  framework::Config Config;
  framework::State State;  // null when the resource is created
};
struct ModifyPlanResponse {
  // The plan after the framework's rules and the attributes' modifiers; the
  // resource may change what the configuration leaves to it.
  framework::Plan Plan;
  std::vector<Path> RequiresReplace;  // added to what the attributes ask for
  framework::Diagnostics Diagnostics;
};
struct ImportStateRequest {
  std::string ID;
};
struct ImportStateResponse {
  framework::State State;  // starts null; Set() writes the imported attributes
  framework::Diagnostics Diagnostics;
};

}  // namespace resource

class Resource {
 public:
  virtual ~Resource() = default;

  // Serving thread (or the first call's worker), once per process, when the
  // framework first needs the provider's schemas.
  virtual void Metadata(Context ctx, const MetadataRequest& req, MetadataResponse& resp) = 0;
  virtual void Schema(Context ctx, SchemaResponse& resp) = 0;
  // Worker, before Read, Create, Update, Delete and ImportState.
  virtual void Configure(Context ctx, const ConfigureRequest& req, ConfigureResponse& resp) = 0;
  // Serving thread, unconfigured instance: rules across attributes, after
  // the attributes' validators.
  virtual void ValidateConfig(Context, const ValidateConfigRequest&, ValidateConfigResponse&) {}
  // Serving thread, unconfigured instance. Called on every plan of a
  // resource that is created or kept (never on a destroy), after attribute
  // defaults and plan modifiers. The default leaves the plan as it is.
  virtual void ModifyPlan(Context, const resource::ModifyPlanRequest&,
                          resource::ModifyPlanResponse&) {}

  // Worker. Create writes the new state into resp.State (initially the
  // plan); on error the framework keeps nothing of it.
  virtual void Create(Context ctx, const resource::CreateRequest& req,
                      resource::CreateResponse& resp) = 0;
  // Worker. Read writes the refreshed state (initially the prior state) or
  // removes the resource from it.
  virtual void Read(Context ctx, const resource::ReadRequest& req,
                    resource::ReadResponse& resp) = 0;
  // Worker.
  virtual void Update(Context ctx, const resource::UpdateRequest& req,
                      resource::UpdateResponse& resp) = 0;
  // Worker.
  virtual void Delete(Context ctx, const resource::DeleteRequest& req,
                      resource::DeleteResponse& resp) = 0;
  // Worker. The default refuses import.
  virtual void ImportState(Context ctx, const resource::ImportStateRequest& req,
                           resource::ImportStateResponse& resp);
};

using ResourceFactory = std::function<std::unique_ptr<Resource>()>;

}  // namespace framework
