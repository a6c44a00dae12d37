// The entry of a provider's plugin executable: serves a provider written
// against framework/provider.h to Terraform. Only main() includes this; the
// provider's own code never does, so it builds without gRPC.
#pragma once

#include <memory>
#include <string>

#include "framework/plugin/listener.h"
#include "framework/plugin/result.h"
#include "framework/provider.h"

namespace framework {

namespace plugin {
class ServedService;
}

struct ServeOptions {
  // Registry address: hostname/namespace/type.
  std::string Address;
  // See plugin::ServeOptions.
  plugin::Network Network = plugin::PlatformNetwork();
};

// Serves the provider to Terraform until Terraform ends the plugin, then
// ends the process (see plugin::Serve). Returns only when serving cannot
// start, with the reason.
[[nodiscard]] plugin::Error Serve(const ProviderFactory& factory, const ServeOptions& options);

// The tfplugin6.Provider service over the provider, each RPC on the thread
// Serve runs it on; for tests that serve it in-process.
std::unique_ptr<plugin::ServedService> ServedProvider(const ProviderFactory& factory);

}  // namespace framework
