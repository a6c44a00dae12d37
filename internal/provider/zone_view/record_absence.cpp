/*
 * Decides whether a not-found answer means that the record is gone, by looking for a list that
 * lacks it. The domain's record list, passed in by the caller, settles the matter if it was
 * answered. If that list was itself not found, the account's domains are fetched and the domain's
 * absence counts as proof. Every other outcome becomes an error built by unconfirmed, which quotes
 * the answers received.
 */
#include "internal/provider/zone_view/record_absence.h"

#include <algorithm>
#include <string>

#include "internal/provider/diagnostics.h"
#include "internal/provider/quote.h"
#include "internal/ruvoclient/paths.h"

namespace ruvo::provider {
namespace {

// Why the record could not be shown gone: what answered what, and the
// setting that most often causes it. The not-found is quoted, not wrapped:
// no caller may take this error for the record's absence.
client::Error unconfirmed(const client::Client& api, int64_t domainID, int64_t recordID,
                          const client::Error& notFound, const std::string& listsAnswered) {
  return client::Error::New(
      "Ruvo answered GET " + client::recordPath(domainID, recordID) +
      " with not found, but no list confirms that the record is gone (" + listsAnswered +
      "), so it is kept in state. Check the provider's base_url (" + quote(api.baseURL()) +
      "): it must be the address of Ruvo's API including its version, such as " +
      quote(std::string(client::Client::kDefaultBaseURL)) +
      ". The not-found answer: " + notFound.Text());
}

}  // namespace

client::Result<std::optional<client::DNSRecord>> confirmRecordGone(
    const client::Client& api, stop::Token ctx, int64_t domainID, int64_t recordID,
    const client::Error& notFound, const client::Result<std::vector<client::DNSRecord>>& records) {
  const std::string recordsTried = "GET " + client::recordsPath(domainID) + ": ";
  if (!records.error()) {
    auto found = std::find_if(records.value().begin(), records.value().end(),
                              [recordID](const client::DNSRecord& r) { return r.ID == recordID; });
    if (found == records.value().end()) return std::nullopt;
    return *found;
  }
  // Only a not-found for the list hints that the whole domain is gone; a failure of another kind
  // says nothing about it, so the domains aren't fetched.
  if (!isNotFound(records.error())) {
    return unconfirmed(api, domainID, recordID, notFound, recordsTried + records.error().Text());
  }

  auto domains = api.ListDomains(ctx);
  if (domains.error()) {
    return unconfirmed(api, domainID, recordID, notFound,
                       recordsTried + records.error().Text() + "; GET " + client::domainsPath() +
                           ": " + domains.error().Text());
  }
  const bool listed = std::any_of(domains.value().begin(), domains.value().end(),
                                  [domainID](const client::Domain& d) { return d.ID == domainID; });
  if (!listed) return std::nullopt;
  // The domain exists although its record list was not found. The answers contradict each other,
  // so the record isn't taken for gone.
  return unconfirmed(api, domainID, recordID, notFound,
                     recordsTried + records.error().Text() + "; GET " + client::domainsPath() +
                         " lists domain " + std::to_string(domainID));
}

}  // namespace ruvo::provider
