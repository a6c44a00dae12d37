#include "internal/provider/diagnostics.h"

#include "internal/provider/text.h"

namespace ruvo::provider {

std::string diagnosticSummary(std::string_view defaultSummary, const client::Error& err) {
  std::string summary(defaultSummary);
  const client::APIError* api = client::FindAPIError(err);
  if (api == nullptr) return summary;
  if (api->StatusCode == 401 || api->StatusCode == 403) return summary + " (authentication failed)";
  if (api->StatusCode == 404 &&
      toLower(trimSpace(api->Type)).find("not found") != std::string::npos) {
    return summary + " (not found)";
  }
  return summary;
}

bool isNotFound(const client::Error& err) {
  const client::APIError* api = client::FindAPIError(err);
  return api != nullptr && api->StatusCode == 404;
}

}  // namespace ruvo::provider
