/*
 * Fetches the domain list through the Ruvo client and publishes it as one computed list in a fixed
 * order. A read first needs provider data from reachableProviderData and then a successful
 * ListDomains; if either fails it ends before state is set. The answer is sorted in place, and its
 * elements are then moved through mapDomain into the model.
 */
#include "internal/provider/domain/data_source_domains.h"

#include <algorithm>

#include "internal/provider/diagnostics.h"

namespace ruvo::provider {

void sortDomains(std::vector<client::Domain>& domains) {
  // The ID breaks ties because std::sort may reorder equal elements: b/1, a/9, a/3 comes out as
  // a/3, a/9, b/1 whatever order the service answered in.
  std::sort(domains.begin(), domains.end(), [](const client::Domain& a, const client::Domain& b) {
    if (a.Name != b.Name) return a.Name < b.Name;
    return a.ID < b.ID;
  });
}

std::unique_ptr<framework::DataSource> NewDomainsDataSource() {
  return std::make_unique<DomainsDataSource>();
}

void DomainsDataSource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                 framework::MetadataResponse& resp) {
  resp.TypeName = req.ProviderTypeName + "_domains";
}

void DomainsDataSource::Schema(framework::Context, framework::SchemaResponse& resp) {
  resp.Schema = framework::Schema{
      .description = "Lists DNS domains visible to the configured Ruvo API key.",
      .attributes = {
          {"domains",
           framework::Attribute{.kind = framework::AttributeKind::ListNested,
                                .computed = true,
                                .description = "Sorted list of domains. Timestamps are returned "
                                               "exactly as Ruvo provides them.",
                                .nested = domainAttributes()}},
      }};
}

void DomainsDataSource::Read(framework::Context ctx, const framework::datasource::ReadRequest&,
                             framework::datasource::ReadResponse& resp) {
  const ProviderData* data = reachableProviderData(clientProvider, resp.Diagnostics);
  if (data == nullptr) return;
  auto domains = data->domains->ListDomains(ctx);
  if (domains.error()) {
    addServiceError(resp.Diagnostics, "Unable to list Ruvo domains", domains.error());
    return;
  }
  // Must come before the loop, which moves the names out of these elements. An empty answer passes
  // through and sets an empty vector.
  sortDomains(domains.value());
  DomainsDataSourceModel state;
  state.Domains.reserve(domains.value().size());
  for (client::Domain& domain : domains.value())
    state.Domains.push_back(mapDomain(std::move(domain)));
  resp.Diagnostics.Append(resp.State.Set(state));
}

}  // namespace ruvo::provider
