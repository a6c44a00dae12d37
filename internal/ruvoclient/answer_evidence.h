// Whether a success answer is evidence of what was asked for. The service's
// answers are read leniently (json_codec.h): a body without the record, or
// with another one, decodes all the same, into a record of zero values or
// into the wrong record. These checks stop such an answer before it can
// become state, a deletion or a replacement.
//
// A record answers a request when it has a positive ID (the one asked for,
// when one was), the domain asked for, a record type and a node name or
// hostname; the answer to a write also has the type and node name written.
// Every failed check is an error whose text begins "Ruvo answered <request>
// without the record" and says in a few words what came back instead,
// marked Error::WithoutRecord.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/json_codec.h"

namespace ruvo::client {

// What a success body held, in a few words ("an empty object", "JSON null",
// `an object of "statusCode", "message"`), for the errors below.
std::string describeBody(const JSON& body);
inline constexpr std::string_view kEmptyBody = "an empty body";

// The record a request is about.
struct RecordAsked {
  std::string_view request;  // method and path, "GET /dns/1/record/5"
  int64_t domainID = 0;
  int64_t recordID = 0;                       // 0: a new record, any positive ID
  const DNSRecordRequest* written = nullptr;  // a write's fields
};

// Nothing when `record` answers `asked`; `body` is describeBody's account
// of the answer.
Error checkRecordAnswer(const DNSRecord& record, const RecordAsked& asked, std::string_view body);
// Nothing when the answer holds a record list (`listed`) whose every entry
// is a record of domain `asked.domainID`.
Error checkRecordList(const std::vector<DNSRecord>& records, bool listed, const RecordAsked& asked,
                      std::string_view body);

// The same for domains: the domain asked for (`domainID`), with a name.
Error checkDomainAnswer(const Domain& domain, std::string_view request, int64_t domainID,
                        std::string_view body);
// A domain list: present (`listed`), every entry with a positive ID and a
// name.
Error checkDomainList(const std::vector<Domain>& domains, bool listed, std::string_view request,
                      std::string_view body);

}  // namespace ruvo::client
