// Content normalisation on hostile records: the client's reduction of
// zone-file lines and the state's canonical content. Addresses come out in
// canonical text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/record_content/ip_address.h"
#include "internal/ruvoclient/normalize.h"
#include "internal/ruvoclient/record_type.h"

namespace {

using namespace ruvo;

const char* const kTypes[] = {"A", "AAAA", "CNAME", "TXT", "MX", " a ", "aaaa", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const bool dynamic = input.ConsumeBool();
  const std::string type = input.ConsumeBool() ? kTypes[input.ConsumeIntegralInRange<size_t>(0, 7)]
                                               : input.ConsumeRandomLengthString(8);
  const std::string host = input.ConsumeRandomLengthString(64);
  client::DNSRecord record;
  record.RecordType = type;
  record.Host = host;
  record.Content = input.ConsumeRemainingBytesAsString();

  client::normalizeDNSRecord(record);
  const client::RecordType recordType(record.RecordType);
  const framework::StringValue content =
      provider::normalizeRecordContentForState(recordType, record.Content, dynamic, record.Host);
  if (dynamic) {
    FUZZ_CHECK(content.IsNull());
    return 0;
  }
  FUZZ_CHECK(!content.IsUnknown());
  if (content.IsNull()) return 0;
  // Only a CNAME can come out empty: its target "." loses its one final dot.
  FUZZ_CHECK(!content.Get().empty() || recordType.IsCNAME());

  // A and AAAA content of its family comes out in canonical text. (Running
  // the result through again need not keep it: a zone may end in a
  // parenthesis, which the unwrapping of zone-file values removes.) A CNAME
  // target that merely parses as an address keeps its text.
  if (!recordType.IsAddress()) return 0;
  const std::optional<provider::IPAddress> address = provider::parseIPAddress(content.Get());
  if (!address || address->is4() != recordType.IsA()) return 0;
  const std::string canonical = provider::canonicalIPText(*address);
  FUZZ_CHECK(content.Get() == canonical);
  FUZZ_CHECK(provider::parseIPAddress(canonical) == address);
  return 0;
}
