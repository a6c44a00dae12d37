/*
 * Maps a record request to the JSON object sent for it. The record type first decides which member
 * carries the content; the members are then inserted in wire order, which the ordered JSON type
 * preserves.
 */
#include "internal/ruvoclient/payload.h"

#include <optional>
#include <string>

#include "internal/ruvoclient/record_request.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::client {

JSON buildDNSRecordUpsertPayload(const DNSRecordRequest& req) {
  const RecordType recordType(req.RecordType);
  std::optional<std::string> content = normalizeOptionalContentString(req.Content);

  std::string ipv4Address;
  std::string ipv6Address;
  const std::string host = withCNAMETargetAsHost(req).Host;
  if (content) {
    if (recordType.IsA()) {
      ipv4Address = std::move(*content);
      // A moved-from optional still holds a string, so without the reset a "content" member would
      // be sent as well.
      content.reset();
    } else if (recordType.IsAAAA()) {
      ipv6Address = std::move(*content);
      content.reset();
    } else if (recordType.IsCNAME()) {
      // Sent as the host.
      content.reset();
    }
  }

  JSON payload = JSON::object();
  if (!req.NodeName.empty()) payload["nodeName"] = req.NodeName;
  payload["recordType"] = recordType.Text();
  if (content) payload["content"] = *content;
  if (!ipv4Address.empty()) payload["ipv4Address"] = ipv4Address;
  if (!ipv6Address.empty()) payload["ipv6Address"] = ipv6Address;
  if (req.TTL != 0) payload["ttl"] = req.TTL;
  if (req.State) payload["state"] = *req.State;
  if (!req.Group.empty()) payload["group"] = req.Group;
  // With ClearHost and no host, an empty string is sent; a CNAME's target still goes out despite
  // ClearHost.
  if (!host.empty() || req.ClearHost) payload["host"] = host;
  return payload;
}

}  // namespace ruvo::client
