/*
 * Finds the zone that a hostname belongs to, from the account's domain list when that gives one
 * clear answer and by a request to the service otherwise. The list is only a shortcut: a missing,
 * failed, ambiguous or unhelpful list leads to the same single lookup, so errors come from that
 * lookup.
 */
#include "internal/provider/zone_view/root_domain.h"

#include <utility>

#include "internal/provider/diagnostics.h"
#include "internal/text/ascii_case.h"

namespace ruvo::provider {

RootDomainResolver::RootDomainResolver(std::shared_ptr<const client::Client> api)
    : api_(std::move(api)) {}

client::Result<client::RootDomain> RootDomainResolver::Resolve(stop::Token ctx,
                                                               std::string_view hostname) const {
  auto listed = domains_.Get(ctx, [&] { return api_->ListDomains(ctx); });
  if (listed != nullptr && !listed->error()) {
    if (auto root = rootDomainFromList(listed->value(), hostname)) return std::move(*root);
  }
  return api_->GetRootDomain(ctx, hostname);
}

std::optional<client::RootDomain> rootDomainFromList(const std::vector<client::Domain>& domains,
                                                     std::string_view hostname) {
  const std::string host = text::toLower(hostname);
  const client::Domain* best = nullptr;
  std::string bestName;
  bool ambiguous = false;
  for (const client::Domain& domain : domains) {
    // The lookup answers with an ID and a name, so a domain without either
    // cannot be the answer.
    if (domain.ID == 0 || domain.Name.empty()) continue;
    const std::string name = text::toLower(domain.Name);
    const bool covers = host == name || (host.size() > name.size() && host.ends_with(name) &&
                                         host[host.size() - name.size() - 1] == '.');
    if (!covers || name.size() < bestName.size()) continue;
    // Two covering names of equal length are both the same ending of the host, hence the same
    // name. A longer match found later clears the flag, so duplicates of a shorter name do no
    // harm.
    ambiguous = name.size() == bestName.size();
    if (!ambiguous) {
      best = &domain;
      bestName = name;
    }
  }
  if (best == nullptr || ambiguous) return std::nullopt;
  // The name goes back as listed, not in the lower case used to compare.
  return client::RootDomain{.ID = best->ID, .Name = best->Name};
}

std::optional<client::RootDomain> foundRootDomain(client::Result<client::RootDomain> lookup,
                                                  framework::Diagnostics& diags) {
  if (!lookup.error()) return std::move(lookup.value());
  addServiceError(diags, "Unable to resolve Ruvo domain from hostname", lookup.error());
  return std::nullopt;
}

}  // namespace ruvo::provider
