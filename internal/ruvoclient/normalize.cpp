#include "internal/ruvoclient/normalize.h"

#include <re2/re2.h>

#include "internal/ruvoclient/trim.h"

namespace ruvo::client {
namespace {

// Owner name ending in ".", TTL, class IN, type, then the captured value.
// Built during static initialisation, so before any request can run.
const RE2 zoneStyleContentPattern(R"((?i)^\S+\.\s+\d+\s+IN\s+\S+\s+(.+)$)");

}  // namespace

void normalizeDNSRecord(DNSRecord& record) {
  const std::string_view trimmed = trimSpace(record.Content);
  std::string value;
  if (RE2::PartialMatch(trimmed, zoneStyleContentPattern, &value)) {
    record.Content = std::string(trimSpace(value));
  }
}

}  // namespace ruvo::client
