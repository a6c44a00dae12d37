/*
 * Resolves a hostname to its root domain, asking either the client directly or the resolver shared
 * through the provider data. Both overloads pass their result to one helper, which turns a failure
 * into the same diagnostic and an empty optional.
 */
#include "internal/provider/resolve_root_domain.h"

#include <utility>

#include "internal/provider/diagnostics.h"

namespace ruvo::provider {
namespace {

// An empty return comes with an added error, so a caller can stop on it without reporting anything
// more.
std::optional<client::RootDomain> rootDomainOrError(client::Result<client::RootDomain> root,
                                                    framework::Diagnostics& diags) {
  if (!root.err) return std::move(root.value);
  addServiceError(diags, "Unable to resolve Ruvo domain from hostname", root.err);
  return std::nullopt;
}

}  // namespace

std::optional<client::RootDomain> resolveRootDomain(framework::Context ctx,
                                                    const client::Client& api,
                                                    std::string_view hostname,
                                                    framework::Diagnostics& diags) {
  return rootDomainOrError(api.GetRootDomain(ctx, hostname), diags);
}

std::optional<client::RootDomain> resolveRootDomain(framework::Context ctx,
                                                    const providerData& data,
                                                    std::string_view hostname,
                                                    framework::Diagnostics& diags) {
  return rootDomainOrError(data.rootDomains->Resolve(ctx, hostname), diags);
}

}  // namespace ruvo::provider
