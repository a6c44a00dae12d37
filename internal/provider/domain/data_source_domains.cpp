#include "internal/provider/domain/data_source_domains.h"

#include <algorithm>

#include "internal/provider/diagnostics.h"

namespace ruvo::provider {

framework::Attribute ttlAttribute() {
  return {.kind = framework::AttributeKind::Int64,
          .computed = true,
          .description = "DNS TTL in seconds."};
}

framework::Attribute updatedOnAttribute() {
  return {.kind = framework::AttributeKind::String,
          .computed = true,
          .description = "Last update timestamp as returned by Ruvo."};
}

framework::Attributes domainAttributes() {
  using framework::Attribute;
  using framework::AttributeKind;
  auto computed = [](AttributeKind kind, const char* description) {
    return Attribute{.kind = kind, .computed = true, .description = description};
  };
  Attribute token = computed(AttributeKind::String, "Ruvo domain token.");
  token.sensitive = true;
  return {
      {"id", computed(AttributeKind::Int64, "Ruvo domain ID.")},
      {"name", computed(AttributeKind::String, "Primary domain name.")},
      {"unicode_name", computed(AttributeKind::String, "Unicode representation of the domain.")},
      {"token", token},
      {"state", computed(AttributeKind::String, "Ruvo domain state.")},
      {"group", computed(AttributeKind::String, "Ruvo domain group.")},
      {"ipv4_address", computed(AttributeKind::String, "Configured IPv4 address, if any.")},
      {"ipv6_address", computed(AttributeKind::String, "Configured IPv6 address, if any.")},
      {"ttl", ttlAttribute()},
      {"ipv4", computed(AttributeKind::Bool, "Whether IPv4 support is enabled.")},
      {"ipv6", computed(AttributeKind::Bool, "Whether IPv6 support is enabled.")},
      {"ipv4_wildcard_alias",
       computed(AttributeKind::Bool, "Whether IPv4 wildcard alias is enabled.")},
      {"ipv6_wildcard_alias",
       computed(AttributeKind::Bool, "Whether IPv6 wildcard alias is enabled.")},
      {"allow_zone_transfer", computed(AttributeKind::Bool, "Whether zone transfer is allowed.")},
      {"dnssec", computed(AttributeKind::Bool, "Whether DNSSEC is enabled.")},
      {"created_on", computed(AttributeKind::String, "Creation timestamp as returned by Ruvo.")},
      {"updated_on", updatedOnAttribute()},
  };
}

void sortDomains(std::vector<client::Domain>& domains) {
  std::sort(domains.begin(), domains.end(), [](const client::Domain& a, const client::Domain& b) {
    if (a.Name != b.Name) return a.Name < b.Name;
    return a.ID < b.ID;
  });
}

std::unique_ptr<framework::DataSource> NewDomainsDataSource() {
  return std::make_unique<domainsDataSource>();
}

void domainsDataSource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                 framework::MetadataResponse& resp) {
  resp.TypeName = req.ProviderTypeName + "_domains";
}

void domainsDataSource::Schema(framework::Context, framework::SchemaResponse& resp) {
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

void domainsDataSource::Read(framework::Context ctx, const framework::datasource::ReadRequest&,
                             framework::datasource::ReadResponse& resp) {
  const client::Client* api = clientOf(clientProvider, resp.Diagnostics);
  if (api == nullptr) return;
  auto domains = api->ListDomains(ctx);
  if (domains.err) {
    resp.Diagnostics.AddError(diagnosticSummary("Unable to list Ruvo domains", domains.err),
                              domains.err.Text());
    return;
  }
  sortDomains(domains.value);
  domainsDataSourceModel state;
  state.Domains.reserve(domains.value.size());
  for (client::Domain& domain : domains.value) state.Domains.push_back(mapDomain(std::move(domain)));
  resp.Diagnostics.Append(resp.State.Set(state));
}

}  // namespace ruvo::provider
