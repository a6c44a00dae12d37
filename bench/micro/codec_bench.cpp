// The value codecs on a ruvo_dns_record object: every RPC on a record
// decodes two or three of them and encodes one.
#include <benchmark/benchmark.h>

#include "bench/micro/record_fixture.h"
#include "framework/values/codec.h"

namespace bench {
namespace {

// The bytes are encoded once before the loop, so only decoding is timed.
void BM_MsgpackDecodeRecord(benchmark::State& state) {
  const framework::Type& type = RecordObjectType();
  const std::string bytes = framework::EncodeMsgpack(SampleRecordState());
  framework::Diagnostics diags;
  for (auto _ : state) {
    auto value = framework::DecodeMsgpack(bytes, type, diags);
    benchmark::DoNotOptimize(value);
  }
  // Total bytes decoded, from which the library reports a rate: 1000 iterations over 200 bytes
  // count as 200000.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MsgpackDecodeRecord);

// The value is built outside the loop; each iteration pays for encoding into a fresh string.
void BM_MsgpackEncodeRecord(benchmark::State& state) {
  const framework::Value value = SampleRecordState();
  for (auto _ : state) {
    std::string bytes = framework::EncodeMsgpack(value);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_MsgpackEncodeRecord);

// Decodes the handwritten JSON text, not encoder output, so the input stays the same when an
// encoder changes.
void BM_StateJSONDecodeRecord(benchmark::State& state) {
  const framework::Type& type = RecordObjectType();
  const std::string json = SampleRecordStateJSON();
  framework::Diagnostics diags;
  for (auto _ : state) {
    auto value = framework::DecodeStateJSON(json, type, diags);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_StateJSONDecodeRecord);

}  // namespace
}  // namespace bench
