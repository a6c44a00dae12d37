#include "internal/ruvoclient/normalize.h"

#include <re2/re2.h>

#include "internal/text/trim.h"

namespace ruvo::client {
void normalizeDNSRecord(DNSRecord& record) {
  // Owner name ending in ".", TTL, class IN, type, then the captured value.
  // Compiled on first use, not at every start of the plugin.
  static const RE2 zoneStyleContent(R"((?i)^\S+\.\s+\d+\s+IN\s+\S+\s+(.+)$)");
  const std::string_view trimmed = text::trimSpace(record.Content);
  std::string value;
  if (RE2::PartialMatch(trimmed, zoneStyleContent, &value)) {
    record.Content = std::string(text::trimSpace(value));
  }
}

}  // namespace ruvo::client
