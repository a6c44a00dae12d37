// Serves a provider that knows nothing but a provider schema described as
// "fixture", so tests can drive the plugin server as Terraform would.
#include <cstdio>

#include "framework/plugin/serve.h"
#include "framework/proto/tfplugin6.grpc.pb.h"

namespace {

class FixtureProvider final : public tfplugin6::Provider::Service {
 public:
  grpc::Status GetProviderSchema(
      grpc::ServerContext*, const tfplugin6::GetProviderSchema::Request*,
      tfplugin6::GetProviderSchema::Response* response) override {
    response->mutable_provider()->mutable_block()->set_description("fixture");
    return grpc::Status::OK;
  }
};

}  // namespace

int main() {
  FixtureProvider provider;
  const framework::plugin::Error failed = framework::plugin::Serve(
      &provider, {.registryAddress = "registry.terraform.io/ruvo/fixture"});
  std::fprintf(stderr, "%s\n", failed.text.c_str());
  return 1;
}
