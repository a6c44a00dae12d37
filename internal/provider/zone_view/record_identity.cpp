/*
 * Reduces a create request and a record from the service to one comparable form, so that letter
 * case or outer spaces in a node name do not hide a duplicate. Both kinds of input go through the
 * same steps; a step changed for one must be changed for the other, or equal records stop
 * comparing equal. The message texts are built from that form and from the ID that import takes.
 */
#include "internal/provider/zone_view/record_identity.h"

#include "internal/provider/quote.h"
#include "internal/provider/record_content/canonical_content.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {

RecordIdentity RecordIdentity::Of(const client::CreateDNSRecordRequest& req) {
  const client::RecordType type(req.RecordType);
  RecordIdentity identity{text::toLower(text::trimSpace(req.NodeName)), type.Text(), std::nullopt};
  // Without content the value stays nullopt, which differs from an empty string: Matches then
  // ignores the value.
  if (req.Content) identity.value = comparableContent(type, *req.Content, req.Host);
  return identity;
}

RecordIdentity RecordIdentity::Of(const client::DNSRecord& record) {
  const client::RecordType type(record.RecordType);
  return {text::toLower(text::trimSpace(record.NodeName)), type.Text(),
          comparableContent(type, record.Content, record.Host)};
}

// Not symmetric: (www, A, no value) matches (www, A, x), but the reverse fails, so the identity
// that may lack a value must be `this`.
bool RecordIdentity::Matches(const RecordIdentity& other) const {
  return nodeName == other.nodeName && recordType == other.recordType &&
         (!value || value == other.value);
}

std::string RecordIdentity::Text() const {
  return "node name " + quote(nodeName) + ", type " + quote(recordType) + ", value " +
         quote(value.value_or(""));
}

std::string recordIDText(int64_t domainID, int64_t recordID) {
  return std::to_string(domainID) + "/" + std::to_string(recordID);
}

// `others` must not be empty, or nothing follows the "and". For domain 7 and others 15 and 20 the
// text names 7/15 and 7/20, each quoted.
std::string heldTwiceWarning(const RecordIdentity& identity, int64_t domainID, int64_t recordID,
                             std::string_view ownRole, const std::vector<int64_t>& others) {
  std::string ids;
  for (const int64_t other : others) {
    ids += (ids.empty() ? "" : ", ") + quote(recordIDText(domainID, other));
  }
  return "Ruvo holds this record (" + identity.Text() + ") more than once: ID " +
         quote(recordIDText(domainID, recordID)) + ", " + std::string(ownRole) + ", and " + ids +
         ". Another Terraform run or another client created the same record, perhaps at the same "
         "time: Ruvo has no create that refuses a record it already holds. Keep one: delete the "
         "others, or remove them first from the state of the configuration that manages them "
         "(terraform state rm).";
}

}  // namespace ruvo::provider
