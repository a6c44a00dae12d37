#include "internal/provider/dns_record/record_id.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "internal/provider/quote.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// A signed decimal with an optional "+" or "-" and at least one digit,
// within the 64-bit range.
std::optional<int64_t> parseInt64(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // from_chars takes a "-" but no "+".
  const std::string_view number = text.front() == '-' ? text : digits;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<DNSRecordID> parseDNSRecordID(std::string_view id, std::string_view errorSummary,
                                            framework::Diagnostics& diags) {
  auto fail = [&](std::string reason) -> std::optional<DNSRecordID> {
    diags.AddError(std::string(errorSummary), std::move(reason));
    return std::nullopt;
  };
  const std::string_view trimmed = text::trimSpace(id);
  const size_t slash = trimmed.find('/');
  if (slash == std::string_view::npos || trimmed.find('/', slash + 1) != std::string_view::npos) {
    return fail("expected import ID in domain_id/record_id format");
  }
  const std::optional<int64_t> domainID = parseInt64(trimmed.substr(0, slash));
  if (!domainID || *domainID <= 0) return fail("invalid domain_id in ID " + quote(id));
  const std::optional<int64_t> recordID = parseInt64(trimmed.substr(slash + 1));
  if (!recordID || *recordID <= 0) return fail("invalid record_id in ID " + quote(id));
  return DNSRecordID{*domainID, *recordID};
}

std::string formatDNSRecordID(const DNSRecordID& id) {
  return std::to_string(id.domainID) + "/" + std::to_string(id.recordID);
}

}  // namespace ruvo::provider
