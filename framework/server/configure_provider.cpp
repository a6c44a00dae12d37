/*
 * Passes the configuration to the provider and keeps the data it hands back for resources, data
 * sources and ephemeral resources; also carries the stop request.
 */
#include <mutex>

#include "framework/server/server.h"

namespace framework::server {

ConfigureProviderResponse Server::ConfigureProvider(const ConfigureProviderRequest& req) {
  catalog();  // the provider answers Metadata and Schema before Configure
  provider::ConfigureResponse result;
  provider_->Configure(
      context(), provider::ConfigureRequest{req.terraformVersion, Config(req.config)}, result);
  // A failed configure leaves the earlier data as it was. All three are replaced under one lock,
  // so a reader holding dataMutex_ never sees a mix of two configurations.
  if (!result.Diagnostics.HasError()) {
    std::unique_lock lock(dataMutex_);
    resourceData_ = std::move(result.ResourceData);
    dataSourceData_ = std::move(result.DataSourceData);
    ephemeralResourceData_ = std::move(result.EphemeralResourceData);
  }
  return {std::move(result.Diagnostics)};
}

void Server::StopProvider() { stop_.request_stop(); }

}  // namespace framework::server
