#include "framework/plugin/serve_provider.h"

#include "framework/plugin/serve.h"
#include "framework/proto6/call_log.h"
#include "framework/proto6/provider_service.h"

namespace framework {

plugin::Error Serve(const ProviderFactory& factory, const ServeOptions& options) {
  proto6::ProviderService service(factory);
  plugin::ServeOptions serveOptions{options.Address, {}};
  if (auto callLog = proto6::NewCallLogFactory()) {
    serveOptions.interceptors.push_back(std::move(callLog));
  }
  return plugin::Serve(&service, std::move(serveOptions));
}

}  // namespace framework
