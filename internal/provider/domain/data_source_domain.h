// The data source ruvo_domain: the root domain of one hostname, with its
// details.
#pragma once

#include <memory>

#include "framework/data_source.h"
#include "framework/schema/schema.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/domain/domain_object.h"

namespace ruvo::provider {

// Read fills this in field order. The domain stays nested here, whereas the ephemeral resource's
// model lays the same fields out flat beside the hostname.
struct DomainDataSourceModel {
  framework::StringValue Hostname;
  DomainModel Domain;
  // These names must match the attribute names in DomainDataSource::Schema.
  static constexpr auto kFields =
      std::make_tuple(framework::Bind("hostname", &DomainDataSourceModel::Hostname),
                      framework::Bind("domain", &DomainDataSourceModel::Domain));
};

// Adds no fields of its own, so Read keeps no result here for a later call.
class DomainDataSource : public ConfiguredDataSource {
 public:
  void Metadata(framework::Context ctx, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void Read(framework::Context ctx, const framework::datasource::ReadRequest& req,
            framework::datasource::ReadResponse& resp) override;
};

std::unique_ptr<framework::DataSource> NewDomainDataSource();

}  // namespace ruvo::provider
