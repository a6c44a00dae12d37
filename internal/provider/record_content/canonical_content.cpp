#include "internal/provider/record_content/canonical_content.h"

#include <utility>

#include "internal/provider/record_content/content_form.h"
#include "internal/provider/record_content/ip_address.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// Zone-file style values may come wrapped in parentheses, possibly with
// blanks inside them.
std::string unwrapContent(std::string_view content) {
  const std::string_view trimmed = text::trimSpace(content);
  const size_t begin = trimmed.find_first_not_of("()");
  if (begin == std::string_view::npos) return {};
  const size_t end = trimmed.find_last_not_of("()");
  return std::string(text::trimSpace(trimmed.substr(begin, end - begin + 1)));
}

}  // namespace

std::string withoutFinalDot(std::string name) {
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

framework::StringValue normalizeRecordContentForState(const client::RecordType& recordType,
                                                      std::string_view content, bool dynamicIntent,
                                                      std::string_view host) {
  // The service maintains a dynamic record's address; keeping it in state
  // would show a change whenever the address moves.
  if (dynamicIntent) return framework::StringValue::Null();
  std::string x = unwrapContent(content);
  if (x.empty()) return framework::StringValue::Null();

  if (recordType.IsA()) {
    return framework::StringValue::Of(
        canonicalIPTextOf(x, IPAddress::Family::IPv4).value_or(std::move(x)));
  }
  if (recordType.IsAAAA()) {
    return framework::StringValue::Of(
        canonicalIPTextOf(x, IPAddress::Family::IPv6).value_or(std::move(x)));
  }
  if (recordType.IsCNAME()) {
    std::string target(text::trimSpace(host));
    return framework::StringValue::Of(
        withoutFinalDot(target.empty() ? std::move(x) : std::move(target)));
  }
  return framework::StringValue::Of(std::move(x));
}

std::optional<std::string> comparableContent(const client::RecordType& type,
                                             std::string_view content, std::string_view host) {
  // A CNAME's target is its host, whatever its content says.
  if (type.IsCNAME() && !text::trimSpace(host).empty()) content = host;
  const framework::StringValue value = normalizeRecordContentForState(type, content, false, host);
  if (value.IsNull()) return std::nullopt;
  // Host names are the same in any letter case.
  if (type.IsCNAME()) return text::toLower(value.Get());
  // Fields in DNS's form compare as DNS reads them: targets with or without
  // the final dot, in any letter case, a CAA value with or without quotes.
  const std::optional<ContentReading> reading = readContentForm(type, value.Get());
  if (reading && reading->problem.empty()) return reading->canonical;
  return value.Get();
}

}  // namespace ruvo::provider
