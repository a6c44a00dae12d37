// The data source ruvo_domain: the root domain of one hostname, with its
// details; and the compiled hostname pattern every "hostname" attribute uses.
#pragma once

#include <memory>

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

// Reads the configured "hostname" of a data source and checks it is known;
// on failure adds the diagnostic and returns nothing.
std::optional<std::string> requireConfiguredHostname(framework::Context ctx,
                                                     const framework::Config& config,
                                                     framework::Diagnostics& diags);

}  // namespace ruvo::provider
