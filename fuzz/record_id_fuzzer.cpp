// parseDNSRecordID on hostile text: never crashes; it either accepts two
// positive IDs that read back the same from their canonical text, or
// reports exactly one error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "internal/provider/dns_record/record_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ruvo::provider::DNSRecordID;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  framework::Diagnostics diags;
  const std::optional<DNSRecordID> id = ruvo::provider::parseDNSRecordID(text, "Invalid ID", diags);
  if (!id) {
    FUZZ_CHECK(diags.size() == 1 && diags.HasError() && !diags[0].detail.empty());
    return 0;
  }
  FUZZ_CHECK(diags.empty());
  FUZZ_CHECK(id->domainID > 0 && id->recordID > 0);
  const std::string canonical = ruvo::provider::formatDNSRecordID(*id);
  FUZZ_CHECK(canonical == std::to_string(id->domainID) + "/" + std::to_string(id->recordID));
  const std::optional<DNSRecordID> again =
      ruvo::provider::parseDNSRecordID(canonical, "Invalid ID", diags);
  FUZZ_CHECK(again && again->domainID == id->domainID && again->recordID == id->recordID);
  FUZZ_CHECK(diags.empty());
  return 0;
}
