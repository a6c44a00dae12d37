// What a provider author implements for the provider itself. The plugin
// executable serves it with framework::Serve (framework/plugin/serve_provider.h).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data_source.h"
#include "framework/ephemeral_resource.h"
#include "framework/function.h"
#include "framework/resource.h"

namespace framework {

namespace provider {

struct MetadataResponse {
  std::string TypeName;
  std::string Version;
};
struct ConfigureRequest {
  std::string TerraformVersion;
  framework::Config Config;
};
struct ConfigureResponse {
  framework::Diagnostics Diagnostics;
  // Handed to the Configure of every later data source / resource /
  // ephemeral resource instance.
  std::any DataSourceData;
  std::any ResourceData;
  std::any EphemeralResourceData;
};

}  // namespace provider

class Provider {
 public:
  virtual ~Provider() = default;

  // Metadata, Schema and the lists of types: once per process, when the
  // framework first needs them, on the serving thread or the first call's
  // worker.
  virtual void Metadata(Context ctx, provider::MetadataResponse& resp) = 0;
  virtual void Schema(Context ctx, SchemaResponse& resp) = 0;
  // Worker: the one hook of the provider that may reach its service.
  virtual void Configure(Context ctx, const provider::ConfigureRequest& req,
                         provider::ConfigureResponse& resp) = 0;
  virtual std::vector<DataSourceFactory> DataSources(Context ctx) = 0;
  virtual std::vector<ResourceFactory> Resources(Context ctx) = 0;
  // A provider without ephemeral resources or functions keeps the defaults.
  virtual std::vector<EphemeralResourceFactory> EphemeralResources(Context) { return {}; }
  virtual std::vector<FunctionFactory> Functions(Context) { return {}; }
};

using ProviderFactory = std::function<std::unique_ptr<Provider>()>;

}  // namespace framework
