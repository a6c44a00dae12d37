// What a provider author implements for a data source type. As with
// resources, each Read gets a fresh, configured instance; ValidateConfig
// runs on the serving thread, on an instance that is never configured
// (framework/context.h).
#pragma once

#include <functional>
#include <memory>

#include "framework/context.h"
#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/type_hooks.h"

namespace framework {

namespace datasource {

struct ReadRequest {
  framework::Config Config;
};
struct ReadResponse {
  framework::State State;  // initially the configuration
  framework::Diagnostics Diagnostics;
};

}  // namespace datasource

class DataSource {
 public:
  virtual ~DataSource() = default;

  // Serving thread (or the first call's worker), once per process.
  virtual void Metadata(Context ctx, const MetadataRequest& req, MetadataResponse& resp) = 0;
  virtual void Schema(Context ctx, SchemaResponse& resp) = 0;
  // Worker, before Read.
  virtual void Configure(Context ctx, const ConfigureRequest& req, ConfigureResponse& resp) = 0;
  // Serving thread, unconfigured instance.
  virtual void ValidateConfig(Context, const ValidateConfigRequest&, ValidateConfigResponse&) {}
  // Worker.
  virtual void Read(Context ctx, const datasource::ReadRequest& req,
                    datasource::ReadResponse& resp) = 0;
};

using DataSourceFactory = std::function<std::unique_ptr<DataSource>()>;

}  // namespace framework
