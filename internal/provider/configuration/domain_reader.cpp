/*
 * Forwards each domain lookup with its stop token to the shared service client and returns the
 * client's result, value or error, as it is.
 */
#include "internal/provider/configuration/domain_reader.h"

#include <utility>

namespace ruvo::provider {

// `api` must not be null, as the calls use it unchecked; ProviderData creates a reader only after
// testing for that.
DomainReader::DomainReader(std::shared_ptr<const client::Client> api) : api_(std::move(api)) {}

client::Result<std::vector<client::Domain>> DomainReader::ListDomains(stop::Token ctx) const {
  return api_->ListDomains(ctx);
}

client::Result<client::Domain> DomainReader::GetDomainByID(stop::Token ctx,
                                                           int64_t domainID) const {
  return api_->GetDomainByID(ctx, domainID);
}

client::Result<client::RootDomain> DomainReader::GetRootDomain(stop::Token ctx,
                                                               std::string_view hostname) const {
  return api_->GetRootDomain(ctx, hostname);
}

}  // namespace ruvo::provider
