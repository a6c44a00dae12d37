// What a provider author implements for an ephemeral resource type: a value
// that Terraform opens on every plan and apply, hands on within that run
// (to a provider block, another ephemeral resource or a write-only
// attribute) and never writes to state or a plan file. As with resources,
// each Open, Renew and Close gets a fresh instance, configured first, and
// ValidateConfig one that is never configured (framework/context.h); Renew
// and Close reach what Open made only through the private bytes Open
// returned.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/context.h"
#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/type_hooks.h"

namespace framework {

namespace ephemeral {

using Time = std::chrono::system_clock::time_point;

struct OpenRequest {
  framework::Config Config;
};
struct OpenResponse {
  framework::EphemeralResult Result;  // initially the configuration
  // Opaque to Terraform, which holds it in memory only and hands it to
  // Renew and Close.
  std::string Private;
  // When Terraform is to call Renew, if it still needs the value then;
  // unset, it never does.
  std::optional<Time> RenewAt;
  framework::Diagnostics Diagnostics;
};
struct RenewRequest {
  std::string Private;
};
struct RenewResponse {
  std::string Private;  // initially the request's
  std::optional<Time> RenewAt;
  framework::Diagnostics Diagnostics;
};
struct CloseRequest {
  std::string Private;
};
struct CloseResponse {
  framework::Diagnostics Diagnostics;
};

}  // namespace ephemeral

class EphemeralResource {
 public:
  virtual ~EphemeralResource() = default;

  // Serving thread (or the first call's worker), once per process.
  virtual void Metadata(Context ctx, const MetadataRequest& req, MetadataResponse& resp) = 0;
  virtual void Schema(Context ctx, SchemaResponse& resp) = 0;
  // Worker, before Open, Renew and Close.
  virtual void Configure(Context ctx, const ConfigureRequest& req, ConfigureResponse& resp) = 0;
  // Serving thread, unconfigured instance.
  virtual void ValidateConfig(Context, const ValidateConfigRequest&, ValidateConfigResponse&) {}
  // Worker. Open writes the whole result into resp.Result; it must leave no value
  // unknown. On error the framework hands Terraform no result.
  virtual void Open(Context ctx, const ephemeral::OpenRequest& req,
                    ephemeral::OpenResponse& resp) = 0;
  // Worker. The defaults do nothing: a type that sets no RenewAt is never renewed,
  // and one that holds nothing open has nothing to close.
  virtual void Renew(Context, const ephemeral::RenewRequest&, ephemeral::RenewResponse&) {}
  virtual void Close(Context, const ephemeral::CloseRequest&, ephemeral::CloseResponse&) {}
};

using EphemeralResourceFactory = std::function<std::unique_ptr<EphemeralResource>()>;

}  // namespace framework
