/*
 * Splits an import ID at its single slash and parses both halves as positive 64-bit integers. The
 * first rule broken decides the error, and a failure carries zero for both IDs.
 */
#include "internal/provider/resource_dns_record_id.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "internal/provider/text.h"

namespace ruvo::provider {
namespace {

// A signed decimal with an optional "+" or "-" and at least one digit,
// within the 64-bit range.
std::optional<int64_t> parseInt64(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Checking each character here also refuses a second sign: "+-5" leaves "-5", which from_chars
  // would otherwise accept.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // from_chars takes a "-" but no "+".
  const std::string_view number = text.front() == '-' ? text : digits;
  int64_t value = 0;
  // A number beyond the 64-bit range sets ec, so "9223372036854775808" gives no value.
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

DNSRecordID failure(std::string text) { return {0, 0, client::Error::New(std::move(text))}; }

}  // namespace

DNSRecordID parseDNSRecordID(std::string_view id) {
  const std::string trimmed = trimSpace(id);
  const size_t slash = trimmed.find('/');
  // "12/34" passes; "12" has no slash and "12/34/5" has a second one. An empty half such as "/34"
  // gets through here and fails in parseInt64.
  if (slash == std::string::npos || trimmed.find('/', slash + 1) != std::string::npos) {
    return failure("expected import ID in domain_id/record_id format");
  }
  const std::string_view parts(trimmed);
  const std::optional<int64_t> domainID = parseInt64(parts.substr(0, slash));
  if (!domainID || *domainID <= 0) return failure("invalid domain_id in ID " + quote(id));
  const std::optional<int64_t> recordID = parseInt64(parts.substr(slash + 1));
  if (!recordID || *recordID <= 0) return failure("invalid record_id in ID " + quote(id));
  return {*domainID, *recordID, client::Error()};
}

}  // namespace ruvo::provider
