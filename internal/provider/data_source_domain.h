// The data source ruvo_domain: the root domain of one hostname, with its
// details; and the compiled hostname pattern every "hostname" attribute uses.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <re2/re2.h>

#include "framework/data_source.h"
#include "internal/provider/provider.h"

namespace ruvo::provider {

// Fully-qualified host names: labels of letters, digits and inner hyphens,
// each followed by ".", then a final label of two or more letters. Compiled
// once at start-up; RE2 matching is safe from any number of threads.
const RE2& hostnameValidator();

struct domainDataSourceModel {
  framework::StringValue Hostname;
  framework::Value Domain;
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

}  // namespace ruvo::provider
