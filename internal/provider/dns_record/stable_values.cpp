#include "internal/provider/dns_record/stable_values.h"

#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

using framework::StringValue;

// Host names, node names and record types compare trimmed and without
// regard to letter case; a null service value reads as the empty text.
bool sameName(const StringValue& reference, const StringValue& next) {
  return text::equalFold(text::trimSpace(reference.Get()), text::trimSpace(next.Get()));
}

// Group and host are sent trimmed; the service's empty text maps to null.
bool sameTrimmed(const StringValue& reference, const StringValue& next) {
  return text::trimSpace(reference.Get()) == next.Get();
}

void keepIf(const StringValue& reference, StringValue& next,
            bool (*same)(const StringValue&, const StringValue&)) {
  if (reference.IsKnown() && !next.IsUnknown() && same(reference, next)) next = reference;
}

}  // namespace

void keepEquivalentValues(const DNSRecordResourceModel& reference, DNSRecordResourceModel& next) {
  if (next.Hostname.IsKnown()) keepIf(reference.Hostname, next.Hostname, sameName);
  if (next.RecordType.IsKnown()) keepIf(reference.RecordType, next.RecordType, sameName);
  keepIf(reference.NodeName, next.NodeName, sameName);
  keepIf(reference.Group, next.Group, sameTrimmed);
  keepIf(reference.Host, next.Host, sameTrimmed);

  if (reference.Content.IsKnown() && !next.Content.IsUnknown() &&
      sameContent(client::RecordType(next.RecordType.Get()), reference.Content, next.Content)) {
    next.Content = reference.Content;
  }
}

bool sameContent(const client::RecordType& type, const StringValue& a, const StringValue& b) {
  if (a.IsUnknown() || b.IsUnknown()) return false;
  auto comparable = [&](const StringValue& content) {
    return content.IsNull() ? std::nullopt : comparableContent(type, content.Get(), "");
  };
  return comparable(a) == comparable(b);
}

bool holdsContent(const DNSRecordResourceModel& held, const client::RecordType& type,
                  const StringValue& content) {
  if (!held.RecordType.IsKnown() || client::RecordType(held.RecordType.Get()) != type) return false;
  if (!content.IsKnown() || text::trimSpace(content.Get()).empty()) return false;
  return sameContent(type, held.Content, content);
}

void keepPlannedServiceTTL(const DNSRecordResourceModel& plan, DNSRecordResourceModel& next) {
  if (plan.TTL.IsKnown() && plan.TTL.Get() == 0 && next.TTL.IsKnown()) next.TTL = plan.TTL;
}

}  // namespace ruvo::provider
