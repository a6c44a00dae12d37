/*
 * Turns client errors into diagnostic summaries and tells whether an error means not found. Both
 * look for an APIError first; without one the summary stays plain and the not-found test is false.
 */
#include "internal/provider/diagnostics.h"

#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {

std::string diagnosticSummary(std::string_view defaultSummary, const client::Error& err) {
  std::string summary(defaultSummary);
  const client::APIError* api = client::FindAPIError(err);
  if (api == nullptr) return summary;
  if (api->StatusCode == 401 || api->StatusCode == 403) return summary + " (authentication failed)";
  // Status alone does not earn the suffix: a 404 of type "No route" keeps the default summary, yet
  // isNotFound returns true for it.
  if (api->StatusCode == 404 &&
      text::toLower(text::trimSpace(api->Type)).find("not found") != std::string::npos) {
    return summary + " (not found)";
  }
  return summary;
}

void addServiceError(framework::Diagnostics& diags, std::string_view defaultSummary,
                     const client::Error& err) {
  diags.AddError(diagnosticSummary(defaultSummary, err), err.Text());
}

bool isNotFound(const client::Error& err) {
  const client::APIError* api = client::FindAPIError(err);
  return api != nullptr && api->StatusCode == 404;
}

}  // namespace ruvo::provider
