/*
 * Converts between the resource model and the client's requests and records. createRequestOf and
 * updateRequestOf build a request from the plan, the latter drawing on the prior state too, and
 * pass it through the normalizing step before it is returned. mapDNSRecordToState goes the other
 * way, from the service's record to the model. Null and unknown plan values leave as empty text,
 * zero or an empty optional.
 */
#include "internal/provider/dns_record/mapping.h"

#include "internal/provider/string_value.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

bool hasSuffixFold(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         text::equalFold(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

// Null, unknown and blank all give empty text, so a caller that must tell them apart has to look
// at the value itself, as the update normalization does for a null host.
std::string stringFromOptional(const framework::StringValue& value) {
  if (!value.IsKnown()) return {};
  return std::string(text::trimSpace(value.Get()));
}

int64_t int64FromOptional(const framework::Int64Value& value) {
  return value.IsKnown() ? value.Get() : 0;
}

std::optional<bool> knownBool(const framework::BoolValue& value) {
  if (!value.IsKnown()) return std::nullopt;
  return value.Get();
}

std::optional<std::string> trimmedContent(const framework::StringValue& value) {
  // An empty optional marks the content as omitted, and withDomainAddress supplies an address only
  // for such a request.
  if (!value.IsKnown()) return std::nullopt;
  return text::trimmedUnlessBlank(value.Get());
}

std::string recordNodeName(const framework::StringValue& nodeName,
                           const framework::StringValue& hostname, std::string_view domainName) {
  // A known node name wins even when it is empty, which names the root domain. Otherwise hostname
  // is read without a test, so it must be known by then.
  if (nodeName.IsKnown()) return std::string(text::trimSpace(nodeName.Get()));
  const std::string_view host = text::trimSpace(hostname.Get());
  const std::string_view domain = text::trimSpace(domainName);
  if (text::equalFold(host, domain)) return {};
  const std::string suffix = "." + std::string(domain);
  if (hasSuffixFold(host, suffix)) return std::string(host.substr(0, host.size() - suffix.size()));
  // A hostname outside the domain is returned whole.
  return std::string(host);
}

client::CreateDNSRecordRequest normalizeDNSRecordCreateRequestForType(
    client::CreateDNSRecordRequest req) {
  return client::withCNAMETargetAsHost(std::move(req));
}

client::UpdateDNSRecordRequest normalizeDNSRecordUpdateRequestForType(
    client::UpdateDNSRecordRequest req, const DNSRecordResourceModel& plan,
    const DNSRecordResourceModel& prior) {
  req = normalizeDNSRecordCreateRequestForType(std::move(req));
  // An unchanged TTL goes out as 0, just like an unset one: with a prior 300, a planned 300
  // becomes 0 and a planned 600 stays 600.
  if (prior.TTL.IsKnown() && req.TTL == prior.TTL.Get()) req.TTL = 0;
  // Empty host text is also what an unset host gives, so removing a host needs the explicit
  // ClearHost flag. Only a null plan value counts as removal, not an unknown one. A CNAME is left
  // out because its host carries the target.
  if (plan.Host.IsNull() && !stringFromOptional(prior.Host).empty() &&
      !client::RecordType(req.RecordType).IsCNAME()) {
    req.Host.clear();
    req.ClearHost = true;
  }
  return req;
}

client::CreateDNSRecordRequest createRequestOf(const DNSRecordResourceModel& plan,
                                               std::string_view domainName) {
  return normalizeDNSRecordCreateRequestForType({
      .NodeName = recordNodeName(plan.NodeName, plan.Hostname, domainName),
      .RecordType = stringFromOptional(plan.RecordType),
      .Content = trimmedContent(plan.Content),
      .TTL = int64FromOptional(plan.TTL),
      .State = knownBool(plan.Enabled),
      .Group = stringFromOptional(plan.Group),
      .Host = stringFromOptional(plan.Host),
  });
}

client::UpdateDNSRecordRequest updateRequestOf(const DNSRecordResourceModel& plan,
                                               const DNSRecordResourceModel& prior,
                                               std::string_view domainName) {
  // Content comes from the plan alone, without the prior value, so that a dynamic record is first
  // sent without an address.
  return normalizeDNSRecordUpdateRequestForType(
      {
          .NodeName = recordNodeName(preferKnownString(plan.NodeName, prior.NodeName),
                                     plan.Hostname, domainName),
          .RecordType = stringFromOptional(plan.RecordType),
          .Content = trimmedContent(plan.Content),
          .TTL = int64FromOptional(preferKnownInt64(plan.TTL, prior.TTL)),
          .State = knownBool(preferKnownBool(plan.Enabled, prior.Enabled)),
          .Group = stringFromOptional(preferKnownString(plan.Group, prior.Group)),
          .Host = stringFromOptional(preferKnownString(plan.Host, prior.Host)),
      },
      plan, prior);
}

DNSRecordResourceModel mapDNSRecordToState(const client::DNSRecord& record, bool dynamicIntent) {
  DNSRecordResourceModel state;
  // The record alone does not settle the ID: Create forms it from the answer, and Update keeps the
  // prior one.
  state.ID = framework::StringValue::Null();
  state.Hostname = mapString(record.Hostname);
  state.RecordType = mapString(record.RecordType);
  state.Content = normalizeRecordContentForState(client::RecordType(record.RecordType),
                                                 record.Content, dynamicIntent, record.Host);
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

bool inferDynamicIntentFromState(const framework::StringValue& recordType,
                                 const framework::StringValue& content,
                                 const framework::BoolValue& dynamic) {
  // A known flag decides by itself. Without one, an A record with null content counts as dynamic,
  // while a TXT record does not.
  if (dynamic.IsKnown()) return dynamic.Get();
  return client::RecordType(recordType.Get()).IsAddress() && !content.IsKnown();
}

}  // namespace ruvo::provider
