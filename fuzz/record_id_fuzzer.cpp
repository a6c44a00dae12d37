// parseDNSRecordID on hostile text: never crashes; what it accepts is two
// positive IDs that read back the same from their canonical text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "internal/provider/resource_dns_record_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ruvo::provider::DNSRecordID id = ruvo::provider::parseDNSRecordID(text);
  if (id.err) {
    FUZZ_CHECK(id.domainID == 0 && id.recordID == 0);
    FUZZ_CHECK(!id.err.Text().empty());
    return 0;
  }
  FUZZ_CHECK(id.domainID > 0 && id.recordID > 0);
  const std::string canonical = std::to_string(id.domainID) + "/" + std::to_string(id.recordID);
  const ruvo::provider::DNSRecordID again = ruvo::provider::parseDNSRecordID(canonical);
  FUZZ_CHECK(!again.err && again.domainID == id.domainID && again.recordID == id.recordID);
  return 0;
}
