// The record upsert payload for hostile requests: the type is always sent,
// content goes under at most one key, and whatever encodes reads back the
// same.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "internal/ruvoclient/json_codec.h"
#include "internal/ruvoclient/payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ruvo::client;
  FuzzedDataProvider input(data, size);
  DNSRecordRequest req;
  req.NodeName = input.ConsumeRandomLengthString(32);
  req.RecordType = input.ConsumeRandomLengthString(8);
  if (input.ConsumeBool()) req.Content = input.ConsumeRandomLengthString(64);
  req.TTL = input.ConsumeIntegral<int64_t>();
  if (input.ConsumeBool()) req.State = input.ConsumeBool();
  req.Group = input.ConsumeRandomLengthString(16);
  req.Host = input.ConsumeRemainingBytesAsString();

  const JSON payload = buildDNSRecordUpsertPayload(req);
  FUZZ_CHECK(payload.is_object());
  FUZZ_CHECK(payload.contains("recordType"));
  int contentKeys = 0;
  for (const char* key : {"content", "ipv4Address", "ipv6Address"}) {
    if (payload.contains(key)) {
      ++contentKeys;
      FUZZ_CHECK(!payload[key].get<std::string>().empty());
    }
  }
  FUZZ_CHECK(contentKeys <= 1);

  Result<std::string> encoded = encodeJSON(payload);
  if (encoded.error()) return 0;  // text that is not UTF-8 is refused, not sent
  Result<JSON> decoded = parseJSON(encoded.value());
  FUZZ_CHECK(!decoded.error());
  FUZZ_CHECK(decoded.value() == payload);
  return 0;
}
