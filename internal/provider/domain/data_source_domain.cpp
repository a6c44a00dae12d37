/*
 * Serves a lookup of one hostname as a Terraform data source. The schema takes the hostname and
 * offers a computed nested object whose attributes come from domainAttributes(). A read passes the
 * configuration to readConfiguredDomain, maps the domain it finds with mapDomain and stores both
 * parts under those two names.
 */
#include "internal/provider/domain/data_source_domain.h"

#include "internal/provider/config_hostname.h"
#include "internal/provider/domain/configured_domain.h"

namespace ruvo::provider {

std::unique_ptr<framework::DataSource> NewDomainDataSource() {
  return std::make_unique<DomainDataSource>();
}

void DomainDataSource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                framework::MetadataResponse& resp) {
  resp.TypeName = req.ProviderTypeName + "_domain";
}

void DomainDataSource::Schema(framework::Context, framework::SchemaResponse& resp) {
  resp.Schema = framework::Schema{
      .description = "Resolves a hostname to its Ruvo root domain and returns domain details.",
      .attributes = {
          {"hostname", hostnameAttribute("Fully-qualified hostname, such as www.example.com.")},
          {"domain", framework::Attribute{.kind = framework::AttributeKind::SingleNested,
                                          .computed = true,
                                          .description =
                                              "Ruvo root domain details for the supplied hostname.",
                                          .nested = domainAttributes()}},
      }};
}

void DomainDataSource::Read(framework::Context ctx, const framework::datasource::ReadRequest& req,
                            framework::datasource::ReadResponse& resp) {
  auto found = readConfiguredDomain(ctx, req.Config, clientProvider, resp.Diagnostics);
  // With nothing found the read ends before State.Set, so no half-filled object is stored.
  if (!found) return;
  // Initialised by position, so the order here must follow the model's fields. Only the domain
  // member is moved from; the hostname beside it stays intact.
  const DomainDataSourceModel state{framework::StringValue::Of(found->hostname),
                                    mapDomain(std::move(found->domain))};
  resp.Diagnostics.Append(resp.State.Set(state));
}

}  // namespace ruvo::provider
