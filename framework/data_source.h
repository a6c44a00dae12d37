// What a provider author implements for a data source type. As with
// resources, each request gets a fresh, configured instance.
#pragma once

#include <functional>
#include <memory>

#include "framework/resource.h"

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

  virtual void Metadata(Context ctx, const MetadataRequest& req, MetadataResponse& resp) = 0;
  virtual void Schema(Context ctx, SchemaResponse& resp) = 0;
  virtual void Configure(Context ctx, const ConfigureRequest& req, ConfigureResponse& resp) = 0;
  virtual void ValidateConfig(Context, const ValidateConfigRequest&, ValidateConfigResponse&) {}
  virtual void Read(Context ctx, const datasource::ReadRequest& req,
                    datasource::ReadResponse& resp) = 0;
};

using DataSourceFactory = std::function<std::unique_ptr<DataSource>()>;

}  // namespace framework
