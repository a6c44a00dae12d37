/*
 * Starts a plugin by wrapping the provider factory in a server and handing that to the plugin
 * layer, and names the type held by a std::any for messages.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "framework/plugin/serve.h"
#include "framework/provider.h"
#include "framework/server/call_log.h"
#include "framework/server/provider_server.h"

namespace framework {

std::optional<std::string> Serve(ProviderFactory factory, const ServeOptions& options) {
  server::ProviderServer service(std::move(factory));
  plugin::ServeOptions serveOptions{options.Address, {}};
  if (auto callLog = server::NewCallLogFactory()) {
    serveOptions.interceptors.push_back(std::move(callLog));
  }
  // The service is a local passed by address, so it exists only until this call returns.
  return plugin::Serve(&service, std::move(serveOptions));
}

std::string TypeName(const std::any& value) {
  if (!value.has_value()) return "<nil>";
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(value.type().name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : value.type().name();
}

}  // namespace framework
