// The client's reading of service answers on hostile bodies: the exception
// envelope and every response record decode or fail cleanly, decoded
// records go through content normalisation, and an answer passes the
// evidence checks only when it carries the record asked for, never as a
// record of zero values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "internal/ruvoclient/answer_evidence.h"
#include "internal/ruvoclient/api_exception.h"
#include "internal/ruvoclient/json_codec.h"
#include "internal/ruvoclient/normalize.h"
#include "internal/ruvoclient/wire_records.h"

namespace {

using namespace ruvo::client;

// The property the evidence checks promise: a positive ID (the one asked
// for, unless 0), the domain asked for, a type and a name.
bool AnswersRecord(const DNSRecord& record, int64_t domainID, int64_t recordID) {
  const bool named = !record.NodeName.empty() || !record.Hostname.empty();
  return record.ID > 0 && (recordID == 0 || record.ID == recordID) && record.DomainID == domainID &&
         !record.RecordType.empty() && named;
}

template <typename Response>
void Decode(const JSON& body) {
  Response response;
  Result<void> decoded = decodeObject(body, response);
  if (decoded.error()) FUZZ_CHECK(!decoded.error().Text().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (std::optional<APIError> api = parseAPIException(body)) {
    FUZZ_CHECK(!api->Text().empty());
  }
  Result<JSON> parsed = parseJSON(body);
  if (parsed.error()) return 0;
  const JSON& json = parsed.value();

  Decode<ListDomainsResponse>(json);
  Decode<GetDomainResponse>(json);
  Decode<GetRootResponse>(json);

  const std::string shown = describeBody(json);
  FUZZ_CHECK(!shown.empty());
  ListDNSRecordsResponse list;
  if (!decodeObject(json, list).error()) {
    const RecordAsked zone{.request = "GET /dns/1/record", .domainID = 1};
    if (!checkRecordList(list.DNSRecords, list.Listed, zone, shown)) {
      for (const DNSRecord& record : list.DNSRecords) FUZZ_CHECK(AnswersRecord(record, 1, 0));
    }
    for (DNSRecord& record : list.DNSRecords) normalizeDNSRecord(record);
  }
  GetDNSRecordResponse one;
  if (!decodeObject(json, one).error()) {
    const RecordAsked read{.request = "GET /dns/1/record/5", .domainID = 1, .recordID = 5};
    const Error checked = checkRecordAnswer(one.Record, read, shown);
    FUZZ_CHECK(checked ? IsWithoutRecord(checked) : AnswersRecord(one.Record, 1, 5));
    const DNSRecordRequest written{.NodeName = "www", .RecordType = "TXT"};
    if (!checkRecordAnswer(one.Record,
                           {.request = "POST /dns/1/record", .domainID = 1, .written = &written},
                           shown)) {
      FUZZ_CHECK(AnswersRecord(one.Record, 1, 0) &&
                 one.Record.RecordType.find_first_not_of(" ") != std::string::npos);
    }
    const std::string before = one.Record.Content;
    normalizeDNSRecord(one.Record);
    // Normalisation only ever keeps a part of what was received.
    FUZZ_CHECK(before.find(one.Record.Content) != std::string::npos);
  }
  return 0;
}
