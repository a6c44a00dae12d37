// The client's reading of service answers on hostile bodies: the exception
// envelope and every response record decode or fail cleanly, and decoded
// records go through content normalisation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "internal/ruvoclient/api_exception.h"
#include "internal/ruvoclient/json_codec.h"
#include "internal/ruvoclient/normalize.h"
#include "internal/ruvoclient/wire_records.h"

namespace {

using namespace ruvo::client;

template <typename Response>
void Decode(const JSON& body) {
  Response response;
  Result<void> decoded = decodeObject(body, response);
  if (decoded.err) FUZZ_CHECK(!decoded.err.Text().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (std::optional<APIError> api = parseAPIException(body)) {
    FUZZ_CHECK(!api->Text().empty());
  }
  Result<JSON> parsed = parseJSON(body);
  if (parsed.err) return 0;
  const JSON& json = parsed.value;

  Decode<listDomainsResponse>(json);
  Decode<getDomainResponse>(json);
  Decode<getRootResponse>(json);

  listDNSRecordsResponse list;
  if (!decodeObject(json, list).err) {
    for (DNSRecord& record : list.DNSRecords) normalizeDNSRecord(record);
  }
  getDNSRecordResponse one;
  if (!decodeObject(json, one).err) {
    const std::string before = one.Record.Content;
    normalizeDNSRecord(one.Record);
    // Normalisation only ever keeps a part of what was received.
    FUZZ_CHECK(before.find(one.Record.Content) != std::string::npos);
  }
  return 0;
}
