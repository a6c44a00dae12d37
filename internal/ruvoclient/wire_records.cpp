/*
 * Tells an ObjectDecoder which JSON key fills which field, with one overload per record type. A
 * response binds its envelope first and its payload next on the same decoder, so both come from
 * one flat JSON object. Nested values go through callbacks that hold a reference to `out`, so
 * `out` must outlive their use.
 */
#include "internal/ruvoclient/wire_records.h"

namespace ruvo::client {

void bindMembers(ObjectDecoder& decoder, APIException& out) {
  // The envelope uses the key "statusCode" too; the two don't clash because this record is decoded
  // from the nested "exception" object.
  decoder.Int("statusCode", out.StatusCode).String("type", out.Type).String("message", out.Message);
}

void bindMembers(ObjectDecoder& decoder, APIResponse& out) {
  decoder.Int("statusCode", out.StatusCode).Custom("exception", [&out](const JSON& value) {
    // Decoded into a local first, so a failed decode leaves out.Exception as it was while its
    // error still goes back to the decoder.
    APIException exception;
    Result<void> decoded = decodeObject(value, exception);
    if (!decoded.error()) out.Exception = std::move(exception);
    return decoded;
  });
}

void bindMembers(ObjectDecoder& decoder, Domain& out) {
  decoder.Int("id", out.ID)
      .String("name", out.Name)
      .String("unicodeName", out.UnicodeName)
      .String("token", out.Token)
      .String("state", out.State)
      .String("group", out.Group)
      .String("ipv4Address", out.IPv4Address)
      .String("ipv6Address", out.IPv6Address)
      .Int("ttl", out.TTL)
      .Bool("ipv4", out.IPv4)
      .Bool("ipv6", out.IPv6)
      .Bool("ipv4WildcardAlias", out.IPv4WildcardAlias)
      .Bool("ipv6WildcardAlias", out.IPv6WildcardAlias)
      .Bool("allowZoneTransfer", out.AllowZoneTransfer)
      .Bool("dnssec", out.DNSSEC)
      .String("createdOn", out.CreatedOn)
      .String("updatedOn", out.UpdatedOn);
}

void bindMembers(ObjectDecoder& decoder, DNSRecord& out) {
  // Here "state" is a Bool, whereas Domain reads a String under the same key.
  decoder.Int("id", out.ID)
      .Int("domainId", out.DomainID)
      .String("domainName", out.DomainName)
      .String("nodeName", out.NodeName)
      .String("hostname", out.Hostname)
      .String("recordType", out.RecordType)
      .Bool("state", out.State)
      .Int("ttl", out.TTL)
      .String("content", out.Content)
      .String("updatedOn", out.UpdatedOn)
      .String("group", out.Group)
      .String("host", out.Host);
}

void bindMembers(ObjectDecoder& decoder, ListDomainsResponse& out) {
  bindMembers(decoder, out.Envelope);
  decoder.Custom("domains", [&out](const JSON& value) {
    // Set apart from the vector, so that an empty array, which leaves Domains empty, still differs
    // from an answer without the list.
    out.Listed = true;
    return decodeArray(value, out.Domains);
  });
}

void bindMembers(ObjectDecoder& decoder, GetDomainResponse& out) {
  bindMembers(decoder, out.Envelope);
  bindMembers(decoder, out.Record);
}

void bindMembers(ObjectDecoder& decoder, GetRootResponse& out) {
  bindMembers(decoder, out.Envelope);
  decoder.Int("id", out.ID)
      .String("hostname", out.Hostname)
      .String("domainName", out.DomainName)
      .String("node", out.Node);
}

void bindMembers(ObjectDecoder& decoder, ListDNSRecordsResponse& out) {
  bindMembers(decoder, out.Envelope);
  decoder.Custom("dnsRecords", [&out](const JSON& value) {
    out.Listed = true;
    return decodeArray(value, out.DNSRecords);
  });
}

void bindMembers(ObjectDecoder& decoder, GetDNSRecordResponse& out) {
  bindMembers(decoder, out.Envelope);
  bindMembers(decoder, out.Record);
}

}  // namespace ruvo::client
