// The client's per-request text work: the upsert payload, the content
// normalisation of a returned record, and the record identifier.
#include <benchmark/benchmark.h>

#include "internal/provider/dns_record/record_id.h"
#include "internal/ruvoclient/normalize.h"
#include "internal/ruvoclient/payload.h"

namespace bench {
namespace {

using ruvo::client::DNSRecord;
using ruvo::client::DNSRecordRequest;

void BM_BuildUpsertPayload(benchmark::State& state) {
  const DNSRecordRequest request{.NodeName = "www",
                                 .RecordType = " a ",
                                 .Content = "192.0.2.10",
                                 .TTL = 300,
                                 .State = true,
                                 .Group = "grp",
                                 .Host = ""};
  for (auto _ : state) {
    auto encoded = ruvo::client::encodeJSON(ruvo::client::buildDNSRecordUpsertPayload(request));
    benchmark::DoNotOptimize(encoded);
  }
}
BENCHMARK(BM_BuildUpsertPayload);

// Arg 0: plain content, left as it is; 1: a zone-file line reduced to its value.
void BM_NormalizeContent(benchmark::State& state) {
  DNSRecord record;
  record.RecordType = "TXT";
  const std::string content =
      state.range(0) == 0 ? "\"v=spf1 include:_spf.zone.test ~all\""
                          : "www.zone.test. 300 IN TXT \"v=spf1 include:_spf.zone.test ~all\"";
  for (auto _ : state) {
    record.Content = content;
    ruvo::client::normalizeDNSRecord(record);
    benchmark::DoNotOptimize(record.Content);
  }
}
BENCHMARK(BM_NormalizeContent)->Arg(0)->Arg(1);

void BM_ParseRecordID(benchmark::State& state) {
  for (auto _ : state) {
    framework::Diagnostics diags;
    auto id = ruvo::provider::parseDNSRecordID("12345/6789012", "Invalid resource ID", diags);
    benchmark::DoNotOptimize(id);
  }
}
BENCHMARK(BM_ParseRecordID);

}  // namespace
}  // namespace bench
