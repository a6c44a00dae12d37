/*
 * Converts between framework values, client requests and state. On the way out, values that are
 * not known become an empty string, zero or an empty optional, and text is trimmed. On the way
 * back, mapDNSRecordToState builds the state model and leaves content to
 * normalizeRecordContentForState. Both take the dynamic intent from their caller;
 * inferDynamicIntentFromState can work it out from stored values. The functions keep no state of
 * their own.
 */
#include "internal/provider/resource_dns_record_mapping.h"

#include "internal/provider/ip_address.h"
#include "internal/provider/mappers.h"
#include "internal/provider/text.h"

namespace ruvo::provider {
namespace {

bool hasSuffixFold(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equalFold(text.substr(text.size() - suffix.size()), suffix);
}

std::string withoutFinalDot(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Zone-file style values may come wrapped in parentheses, possibly with
// blanks inside them.
std::string unwrapContent(std::string_view content) {
  // Only the outer parentheses go: "( x )" becomes "x", while "a(b)c" stays as it is. Text of
  // nothing but parentheses gives an empty string.
  const std::string trimmed = trimSpace(content);
  const size_t begin = trimmed.find_first_not_of("()");
  if (begin == std::string::npos) return {};
  const size_t end = trimmed.find_last_not_of("()");
  return trimSpace(std::string_view(trimmed).substr(begin, end - begin + 1));
}

// The canonical text of `x` when it is an address of the wanted family.
std::optional<std::string> canonicalAddressOfFamily(std::string_view x, IPAddress::Family family) {
  const std::optional<IPAddress> address = parseIPAddress(x);
  // An address of the other family counts as no match, so the callers keep its text instead of
  // rewriting it.
  if (!address || address->family != family) return std::nullopt;
  return canonicalIPText(*address);
}

}  // namespace

std::string stringFromOptional(const framework::StringValue& value) {
  if (!value.IsKnown()) return {};
  return trimSpace(value.Get());
}

int64_t int64FromOptional(const framework::Int64Value& value) {
  return value.IsKnown() ? value.Get() : 0;
}

std::optional<bool> boolPointerFromOptional(const framework::BoolValue& value) {
  if (!value.IsKnown()) return std::nullopt;
  return value.Get();
}

std::optional<std::string> stringPointerFromOptionalContent(const framework::StringValue& value) {
  if (!value.IsKnown()) return std::nullopt;
  std::string trimmed = trimSpace(value.Get());
  // Blank content counts as absent, the same as a value that is not known.
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::string recordNodeName(const framework::StringValue& nodeName,
                           const framework::StringValue& hostname, std::string_view domainName) {
  // A known node name wins even when blank, which names the domain itself; the hostname is not
  // looked at then.
  if (nodeName.IsKnown()) return trimSpace(nodeName.Get());
  const std::string host = trimSpace(hostname.Get());
  const std::string domain = trimSpace(domainName);
  if (equalFold(host, domain)) return {};
  const std::string suffix = "." + domain;
  if (hasSuffixFold(host, suffix)) return host.substr(0, host.size() - suffix.size());
  return host;
}

std::optional<std::string> normalizeOptionalContentString(
    const std::optional<std::string>& content) {
  if (!content) return std::nullopt;
  std::string trimmed = trimSpace(*content);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

client::CreateDNSRecordRequest normalizeDNSRecordCreateRequestForType(
    client::CreateDNSRecordRequest req) {
  if (!equalFold(trimSpace(req.RecordType), "CNAME")) return req;
  // A CNAME's target is sent as the host too. Blank content leaves the Host of the request alone.
  if (std::optional<std::string> target = normalizeOptionalContentString(req.Content)) {
    req.Host = std::move(*target);
  }
  return req;
}

dnsRecordResourceModel mapDNSRecordToState(const client::DNSRecord& record, bool dynamicIntent) {
  dnsRecordResourceModel state;
  // Left null here; a caller that needs the ID has to set it.
  state.ID = framework::StringValue::Null();
  state.Hostname = mapString(record.Hostname);
  state.RecordType = mapString(record.RecordType);
  state.Content =
      normalizeRecordContentForState(record.RecordType, record.Content, dynamicIntent, record.Host);
  state.Dynamic = framework::BoolValue::Of(dynamicIntent);
  state.TTL = framework::Int64Value::Of(record.TTL);
  state.Enabled = framework::BoolValue::Of(record.State);
  state.Group = mapString(record.Group);
  state.Host = mapString(record.Host);
  state.NodeName = mapString(record.NodeName);
  state.DomainID = framework::Int64Value::Of(record.DomainID);
  state.DomainName = mapString(record.DomainName);
  state.UpdatedOn = mapString(record.UpdatedOn);
  return state;
}

framework::StringValue normalizeRecordContentForState(std::string_view recordType,
                                                      std::string_view content, bool dynamicIntent,
                                                      std::string_view host) {
  // The service maintains a dynamic record's address; keeping it in state
  // would show a change whenever the address moves.
  if (dynamicIntent) return framework::StringValue::Null();
  const std::string type = toUpper(trimSpace(recordType));
  std::string x = unwrapContent(content);
  // Tested before the type rules, so a CNAME with empty content gives null even when host is
  // filled.
  if (x.empty()) return framework::StringValue::Null();

  if (type == "A") {
    return framework::StringValue::Of(
        canonicalAddressOfFamily(x, IPAddress::Family::IPv4).value_or(std::move(x)));
  }
  if (type == "AAAA") {
    return framework::StringValue::Of(
        canonicalAddressOfFamily(x, IPAddress::Family::IPv6).value_or(std::move(x)));
  }
  if (type == "CNAME") {
    // The host is preferred over the content as the target, and one final dot is dropped: host
    // "web.example.com." gives "web.example.com".
    std::string target = trimSpace(host);
    return framework::StringValue::Of(
        withoutFinalDot(target.empty() ? std::move(x) : std::move(target)));
  }
  return framework::StringValue::Of(std::move(x));
}

bool inferDynamicIntentFromState(const framework::StringValue& recordType,
                                 const framework::StringValue& content,
                                 const framework::BoolValue& dynamic) {
  // A known dynamic value settles the question; otherwise an A or AAAA record counts as dynamic
  // when it has no known content.
  if (dynamic.IsKnown()) return dynamic.Get();
  const std::string type = toUpper(trimSpace(recordType.Get()));
  if (type == "A" || type == "AAAA") return !content.IsKnown();
  return false;
}

}  // namespace ruvo::provider
