// The account's domains as the provider's types read them: the one part of
// the service that ProviderData hands out beside the zone view. It reads
// and never writes, and it offers nothing of a domain's records: those are
// read and written through the zone view alone (zone_view.h), which keeps
// what the process knows of them current as it writes.
//
// Immutable and thread-safe, as the client it reads through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class DomainReader {
 public:
  explicit DomainReader(std::shared_ptr<const client::Client> api);

  // Where the requests go (the client's base URL).
  const std::string& baseURL() const { return api_->baseURL(); }

  // The client's calls of the same names, asked of the service each time.
  client::Result<std::vector<client::Domain>> ListDomains(stop::Token ctx) const;
  client::Result<client::Domain> GetDomainByID(stop::Token ctx, int64_t domainID) const;
  client::Result<client::RootDomain> GetRootDomain(stop::Token ctx,
                                                   std::string_view hostname) const;

 private:
  std::shared_ptr<const client::Client> api_;
};

}  // namespace ruvo::provider
