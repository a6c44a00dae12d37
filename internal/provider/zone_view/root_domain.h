// The root domain (zone) of a hostname, as the provider's operations need
// it: the service's answer, or the "Unable to resolve Ruvo domain from
// hostname" error.
//
// Root domain lookups with few requests. Each new record needs the root
// domain (zone) of its hostname; asked one by one, that is a request per
// record. So the first lookup asks the service (GetRootDomain), and once a
// second one arrives, the account's domain list (ListDomains) is fetched
// once and answers that lookup and every later one it covers.
//
// A listed domain covers a hostname equal to its name or ending in "." and
// its name, compared without ASCII letter case; the longest such name wins.
// A hostname that no listed domain covers, or that two listed domains of the
// same name cover, and every lookup after a failed list, asks the service
// as before, so a failed lookup reads exactly as it always has.
//
// Thread-safe: lookups may run at the same time; lookups that need the list
// wait for the one fetch.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "internal/provider/shared_on_second_use.h"
#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {

class RootDomainResolver {
 public:
  explicit RootDomainResolver(std::shared_ptr<const client::Client> api);

  // The root domain of `hostname`, or the service's failure to find it.
  client::Result<client::RootDomain> Resolve(stop::Token ctx, std::string_view hostname) const;

 private:
  std::shared_ptr<const client::Client> api_;
  mutable SharedOnSecondUse<client::Result<std::vector<client::Domain>>> domains_;
};

// The listed domain that covers `hostname` by the rule above, if exactly
// one does.
std::optional<client::RootDomain> rootDomainFromList(const std::vector<client::Domain>& domains,
                                                     std::string_view hostname);

// The root domain that `lookup` found, or nothing with its failure added to
// `diags`. The caller says where it looks: the data sources and the
// ephemeral resource ask the service each time (DomainReader::GetRootDomain); new
// records, many to an apply, ask the provider's shared RootDomainResolver.
std::optional<client::RootDomain> foundRootDomain(client::Result<client::RootDomain> lookup,
                                                  framework::Diagnostics& diags);

}  // namespace ruvo::provider
