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

struct apiException {
  int64_t StatusCode = 0;
  std::string Type;
  std::string Message;
};

struct apiResponse {
  int64_t StatusCode = 0;
  std::optional<apiException> Exception;
};

struct listDomainsResponse {
  apiResponse Envelope;
  std::vector<Domain> Domains;
  bool Listed = false;  // the answer held "domains", not null
};

struct getDomainResponse {
  apiResponse Envelope;
  Domain Record;
};

struct getRootResponse {
  apiResponse Envelope;
  int64_t ID = 0;
  std::string Hostname;
  std::string DomainName;
  std::string Node;
};

struct listDNSRecordsResponse {
  apiResponse Envelope;
  std::vector<DNSRecord> DNSRecords;
  bool Listed = false;  // the answer held "dnsRecords", not null
};

struct getDNSRecordResponse {
  apiResponse Envelope;
  DNSRecord Record;
};

// Bind each record's fields to their JSON keys, for decodeObject.
void bindMembers(ObjectDecoder& decoder, apiException& out);
void bindMembers(ObjectDecoder& decoder, apiResponse& out);
void bindMembers(ObjectDecoder& decoder, Domain& out);
void bindMembers(ObjectDecoder& decoder, DNSRecord& out);
void bindMembers(ObjectDecoder& decoder, listDomainsResponse& out);
void bindMembers(ObjectDecoder& decoder, getDomainResponse& out);
void bindMembers(ObjectDecoder& decoder, getRootResponse& out);
void bindMembers(ObjectDecoder& decoder, listDNSRecordsResponse& out);
void bindMembers(ObjectDecoder& decoder, getDNSRecordResponse& out);

}  // namespace ruvo::client
