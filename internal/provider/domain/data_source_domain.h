// The data source ruvo_domain: the root domain of one hostname, with its
// details.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/data_source.h"
#include "framework/schema/schema.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/domain/domain_object.h"

namespace ruvo::provider {

struct domainDataSourceModel {
  framework::StringValue Hostname;
  domainModel Domain;
  static constexpr auto kFields =
      std::make_tuple(framework::Bind("hostname", &domainDataSourceModel::Hostname),
                      framework::Bind("domain", &domainDataSourceModel::Domain));
};

class domainDataSource : public configuredDataSource {
 public:
  void Metadata(framework::Context ctx, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void Read(framework::Context ctx, const framework::datasource::ReadRequest& req,
            framework::datasource::ReadResponse& resp) override;
};

std::unique_ptr<framework::DataSource> NewDomainDataSource();

// Where ruvo_domain and ruvo_dns_records start: the configured hostname, the
// client, and the root domain the service resolves for the hostname.
struct configuredRootDomain {
  std::string hostname;
  const client::Client* api;
  client::RootDomain root;
};

// Reads the configured "hostname" (which must be known) and resolves its
// root domain; on failure adds the diagnostic and returns nothing.
std::optional<configuredRootDomain> resolveConfiguredRootDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const providerData>& clientProvider, framework::Diagnostics& diags);

// The domain of the configured "hostname", as ruvo_domain shows it: the
// root domain the service resolves, read in full. On failure adds the
// diagnostic and returns nothing.
struct configuredDomain {
  std::string hostname;
  client::Domain domain;
};
std::optional<configuredDomain> readConfiguredDomain(
    framework::Context ctx, const framework::Config& config,
    const std::shared_ptr<const providerData>& clientProvider, framework::Diagnostics& diags);

}  // namespace ruvo::provider
