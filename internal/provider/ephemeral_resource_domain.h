// The ephemeral resource ruvo_domain: the root domain of one hostname, as
// the data source of the same name resolves it, with the domain's
// attributes at the top level. Terraform reads it afresh on every plan and
// apply and writes it nowhere, so its token can configure a provider or
// feed a write-only attribute without landing in state or a plan file.
#pragma once

#include <memory>
#include <tuple>

#include "framework/ephemeral_resource.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/domain/domain_object.h"

namespace ruvo::provider {

struct DomainEphemeralResourceModel : DomainModel {
  framework::StringValue Hostname;

  static constexpr auto kFields = std::tuple_cat(
      std::make_tuple(framework::Bind("hostname", &DomainEphemeralResourceModel::Hostname)),
      DomainModel::kFields);
};

class DomainEphemeralResource : public ConfiguredEphemeralResource {
 public:
  void Metadata(framework::Context ctx, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void Open(framework::Context ctx, const framework::ephemeral::OpenRequest& req,
            framework::ephemeral::OpenResponse& resp) override;
};

std::unique_ptr<framework::EphemeralResource> NewDomainEphemeralResource();

}  // namespace ruvo::provider
