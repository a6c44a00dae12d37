// Serves a provider that knows nothing but a provider schema described as
// "fixture", so tests can drive the plugin server as Terraform would. With
// the argument "tcp" it listens on TCP, as it would on Windows.
#include <cstdio>
#include <memory>
#include <string_view>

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

int main(int argc, char** argv) {
  framework::ServeOptions options{"registry.terraform.io/ruvo/fixture"};
  if (argc == 2 && std::string_view(argv[1]) == "tcp") {
    options.Network = framework::plugin::Network::TCP;
  }
  const framework::plugin::Error failed =
      framework::Serve([] { return std::make_unique<FixtureProvider>(); }, options);
  std::fprintf(stderr, "%s\n", failed.text.c_str());
  return 1;
}
