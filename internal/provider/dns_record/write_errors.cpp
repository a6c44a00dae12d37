#include "internal/provider/dns_record/write_errors.h"

#include <array>

#include "internal/provider/diagnostics.h"
#include "internal/provider/quote.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// The message less one final "." (only when it is the very last character),
// trimmed and lower-cased.
std::string normalizeMessage(std::string_view message) {
  if (message.ends_with('.')) message.remove_suffix(1);
  return text::toLower(text::trimSpace(message));
}

}  // namespace

bool isUnsupportedEmptyContentError(const client::Error& err) {
  const client::APIError* api = client::FindAPIError(err);
  if (api == nullptr) return false;
  if (api->StatusCode != 400 && api->StatusCode != 505) return false;
  if (text::toLower(text::trimSpace(api->Type)) != "validation exception") return false;

  const std::string message = normalizeMessage(api->Message);
  static constexpr std::array<std::string_view, 4> kMissingAddress = {
      "content is required", "ipv4address is required", "ipv6address is required",
      "invalid ip address"};
  for (std::string_view phrase : kMissingAddress) {
    if (message.find(phrase) != std::string::npos) return true;
  }
  return message == "invalid";
}

void addDNSRecordWriteDiagnostic(std::string_view operation, const client::RecordType& recordType,
                                 const std::optional<std::string>& content,
                                 const client::Error& err, framework::Diagnostics& diagnostics) {
  const std::string summary =
      diagnosticSummary("Unable to " + std::string(operation) + " Ruvo DNS record", err);
  if (client::FindAPIError(err) == nullptr) {
    diagnostics.AddError(summary, err.Text());
    return;
  }
  const std::string presence = content ? "set to " + quote(*content) : "omitted";
  diagnostics.AddError(summary, err.Text() + ". Ruvo rejected this " + std::string(operation) +
                                    " request for record type " + quote(recordType.Text()) +
                                    " where content was " + presence + ".");
}

void addDNSRecordCreateDiagnostic(const client::CreateDNSRecordRequest& req,
                                  const client::RootDomain& root, std::string_view hostname,
                                  const client::Error& err, framework::Diagnostics& diagnostics) {
  if (!client::IsOutcomeUnknown(err)) {
    addDNSRecordWriteDiagnostic("create", client::RecordType(req.RecordType), req.Content, err,
                                diagnostics);
    return;
  }
  const std::string domainID = std::to_string(root.ID);
  diagnostics.AddError(
      diagnosticSummary("Unable to create Ruvo DNS record", err),
      err.Text() +
          "\n\nThe request may have reached Ruvo with no answer that shows what it did, and the "
          "record "
          "for hostname " +
          quote(hostname) + " was not found among the records of root domain " + quote(root.Name) +
          " (domain ID " + domainID +
          ") afterwards. If Ruvo holds it after "
          "all, the next apply does not create it a second time: it fails naming the record's "
          "ID, to import it by (terraform import <address of this resource> " +
          domainID + "/<record ID>).");
}

}  // namespace ruvo::provider
