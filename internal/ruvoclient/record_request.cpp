/*
 * Applies the content rules shared by whoever needs a request in its stored form, working on a
 * copy of it.
 */
#include "internal/ruvoclient/record_request.h"

#include <utility>

#include "internal/ruvoclient/record_type.h"
#include "internal/text/trim.h"

namespace ruvo::client {

std::optional<std::string> normalizeOptionalContentString(
    const std::optional<std::string>& content) {
  if (!content) return std::nullopt;
  return text::trimmedUnlessBlank(*content);
}

DNSRecordRequest withCNAMETargetAsHost(DNSRecordRequest req) {
  if (!RecordType(req.RecordType).IsCNAME()) return req;
  // Blank content yields no target, so the caller's own Host stays.
  if (std::optional<std::string> target = normalizeOptionalContentString(req.Content)) {
    req.Host = std::move(*target);
  }
  return req;
}

}  // namespace ruvo::client
