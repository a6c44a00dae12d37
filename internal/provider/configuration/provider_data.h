// What the provider shares with every resource, data source and ephemeral
// resource it offers: the provider data its Configure builds, the hand-over
// of that data to each new instance, and the bases that keep it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data_source.h"
#include "framework/diag/diagnostics.h"
#include "framework/ephemeral_resource.h"
#include "framework/resource.h"
#include "internal/provider/configuration/domain_reader.h"
#include "internal/provider/zone_view/root_domain.h"
#include "internal/provider/zone_view/zone_view.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// Handed by the provider's Configure to every resource, data source and
// ephemeral resource instance; shared by all of them for the life of the
// process. It hands out the service in parts, each allowed only what its
// users may do: the account's domains to read (`domains`), the root domain
// of a hostname from the lookups the creates share (`rootDomains`), and
// every read and write of records (`zones`), so that no type can write a
// record past the zone view and leave what it knows stale. The client
// itself goes to no one else. `zones` and `rootDomains` keep what
// operations share, each thread-safe; `domains` is immutable.
struct ProviderData {
  // A null `api` goes with the attributes that kept it from being built; the
  // parts are then null too, and reachableProviderData refuses the data.
  explicit ProviderData(std::shared_ptr<const client::Client> api,
                        std::vector<std::string> unknownAttributes = {});

  std::unique_ptr<const DomainReader> domains;
  std::unique_ptr<ZoneView> zones;
  std::unique_ptr<const RootDomainResolver> rootDomains;
  // The provider block's attributes whose values are not known until apply
  // (during a plan that creates what they come from). While there are any,
  // the parts are null: no request may go out with a guessed endpoint or key.
  std::vector<std::string> unknownAttributes;
};

// The Configure step shared by every resource, data source and ephemeral
// resource type: keeps the provider's data in `clientProvider`. No data
// (provider not configured yet) is no error; data of another type is one,
// with `wrongTypeSummary`.
void receiveProviderData(const framework::ConfigureRequest& req, framework::ConfigureResponse& resp,
                         const char* wrongTypeSummary,
                         std::shared_ptr<const ProviderData>& clientProvider);

// The provider data when the service can be reached through it (its parts
// are then all set), or nullptr with an error added when the provider has
// not been configured or its configuration is not known yet (one error on
// each unknown attribute's path).
const ProviderData* reachableProviderData(const std::shared_ptr<const ProviderData>& clientProvider,
                                          framework::Diagnostics& diags);

// Bases of the resources, data sources and ephemeral resources: each keeps
// the provider data that Configure hands over, for its operations to reach
// the service through.
class ConfiguredResource : public framework::Resource {
 public:
  void Configure(framework::Context ctx, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override;

 protected:
  std::shared_ptr<const ProviderData> clientProvider;
};

class ConfiguredDataSource : public framework::DataSource {
 public:
  void Configure(framework::Context ctx, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override;

 protected:
  std::shared_ptr<const ProviderData> clientProvider;
};

class ConfiguredEphemeralResource : public framework::EphemeralResource {
 public:
  void Configure(framework::Context ctx, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override;

 protected:
  std::shared_ptr<const ProviderData> clientProvider;
};

}  // namespace ruvo::provider
