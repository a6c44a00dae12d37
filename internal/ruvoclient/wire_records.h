// The service's JSON records as the client decodes them: the exception
// envelope that every response carries at its top level, and one response
// record per endpoint (envelope and payload members side by side, flat).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/json_codec.h"

namespace ruvo::client {

struct APIException {
  int64_t StatusCode = 0;
  std::string Type;
  std::string Message;
};

struct APIResponse {
  int64_t StatusCode = 0;
  std::optional<APIException> Exception;
};

struct ListDomainsResponse {
  APIResponse Envelope;
  std::vector<Domain> Domains;
  bool Listed = false;  // the answer held "domains", not null
};

struct GetDomainResponse {
  APIResponse Envelope;
  Domain Record;
};

struct GetRootResponse {
  APIResponse Envelope;
  int64_t ID = 0;
  std::string Hostname;
  std::string DomainName;
  std::string Node;
};

struct ListDNSRecordsResponse {
  APIResponse Envelope;
  std::vector<DNSRecord> DNSRecords;
  bool Listed = false;  // the answer held "dnsRecords", not null
};

struct GetDNSRecordResponse {
  APIResponse Envelope;
  DNSRecord Record;
};

// Bind each record's fields to their JSON keys, for decodeObject.
void bindMembers(ObjectDecoder& decoder, APIException& out);
void bindMembers(ObjectDecoder& decoder, APIResponse& out);
void bindMembers(ObjectDecoder& decoder, Domain& out);
void bindMembers(ObjectDecoder& decoder, DNSRecord& out);
void bindMembers(ObjectDecoder& decoder, ListDomainsResponse& out);
void bindMembers(ObjectDecoder& decoder, GetDomainResponse& out);
void bindMembers(ObjectDecoder& decoder, GetRootResponse& out);
void bindMembers(ObjectDecoder& decoder, ListDNSRecordsResponse& out);
void bindMembers(ObjectDecoder& decoder, GetDNSRecordResponse& out);

}  // namespace ruvo::client
