// The data source ruvo_domains: every domain the API key can see, sorted.
#pragma once

#include <memory>
#include <vector>

#include "framework/data_source.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/domain/domain_object.h"

namespace ruvo::provider {

// Ascending by name (byte order), then by ID.
void sortDomains(std::vector<client::Domain>& domains);

struct DomainsDataSourceModel {
  std::vector<DomainModel> Domains;
  static constexpr auto kFields =
      std::make_tuple(framework::Bind("domains", &DomainsDataSourceModel::Domains));
};

class DomainsDataSource : public ConfiguredDataSource {
 public:
  void Metadata(framework::Context ctx, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void Read(framework::Context ctx, const framework::datasource::ReadRequest& req,
            framework::datasource::ReadResponse& resp) override;
};

std::unique_ptr<framework::DataSource> NewDomainsDataSource();

}  // namespace ruvo::provider
