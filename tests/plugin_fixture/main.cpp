// Serves a provider that knows nothing but a provider schema described as
// "fixture", so tests can drive the plugin server as Terraform would.
#include <cstdio>
#include <memory>

#include "framework/plugin/serve_provider.h"

namespace {

class FixtureProvider final : public framework::Provider {
 public:
  void Metadata(framework::Context, framework::provider::MetadataResponse& resp) override {
    resp.TypeName = "fixture";
  }
  void Schema(framework::Context, framework::SchemaResponse& resp) override {
    resp.Schema.description = "fixture";
  }
  void Configure(framework::Context, const framework::provider::ConfigureRequest&,
                 framework::provider::ConfigureResponse&) override {}
  std::vector<framework::DataSourceFactory> DataSources(framework::Context) override { return {}; }
  std::vector<framework::ResourceFactory> Resources(framework::Context) override { return {}; }
};

}  // namespace

int main() {
  const framework::plugin::Error failed = framework::Serve(
      [] { return std::make_unique<FixtureProvider>(); }, {"registry.terraform.io/ruvo/fixture"});
  std::fprintf(stderr, "%s\n", failed.text.c_str());
  return 1;
}
