// Whole protocol calls in process: the ProviderService adapter with the real
// provider behind it, without gRPC transport. Calls that reach the service
// go over loopback HTTP to the fake service, so they include its latency.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/micro/record_fixture.h"
#include "framework/values/codec.h"

namespace bench {
namespace {

using framework::EncodeMsgpack;
using framework::Value;

// Aborts on a diagnostic of any severity, warnings included, and prints only the first. The setup
// helpers use it so that a failed plan or create does not go on to be timed.
void Require(const google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>& diags,
             const char* call) {
  if (diags.empty()) return;
  std::fprintf(stderr, "bench: %s: %s: %s\n", call, diags[0].summary().c_str(),
               diags[0].detail().c_str());
  std::abort();
}

// The three states decide what is planned: a null prior asks for a create, while a prior equal to
// the proposed state asks for no change.
tfplugin6::PlanResourceChange::Request PlanRequest(const Value& prior, const Value& proposed,
                                                   const Value& config) {
  tfplugin6::PlanResourceChange::Request req;
  req.set_type_name(kRecordTypeName);
  req.mutable_prior_state()->set_msgpack(EncodeMsgpack(prior));
  req.mutable_proposed_new_state()->set_msgpack(EncodeMsgpack(proposed));
  req.mutable_config()->set_msgpack(EncodeMsgpack(config));
  return req;
}

// The planned state of creating a record from `config`.
std::string PlannedCreate(framework::proto6::ProviderService& server, const Value& config) {
  // There is no earlier state to merge with, so the configuration itself serves as the proposed
  // state.
  const auto req = PlanRequest(Value::Null(RecordObjectType()), config, config);
  tfplugin6::PlanResourceChange::Response resp;
  server.PlanResourceChange(nullptr, &req, &resp);
  Require(resp.diagnostics(), "PlanResourceChange");
  return resp.planned_state().msgpack();
}

// Makes a plan call on the server first, because the planned state sent with the apply must be the
// provider's own answer and not the bare configuration. Building this request therefore belongs
// outside a timed loop.
tfplugin6::ApplyResourceChange::Request CreateRequest(framework::proto6::ProviderService& server,
                                                      const Value& config) {
  tfplugin6::ApplyResourceChange::Request req;
  req.set_type_name(kRecordTypeName);
  req.mutable_prior_state()->set_msgpack(EncodeMsgpack(Value::Null(RecordObjectType())));
  req.mutable_planned_state()->set_msgpack(PlannedCreate(server, config));
  req.mutable_config()->set_msgpack(EncodeMsgpack(config));
  return req;
}

// A record created through the provider; its new state.
std::string CreatedState(framework::proto6::ProviderService& server, const Value& config) {
  const auto req = CreateRequest(server, config);
  tfplugin6::ApplyResourceChange::Response resp;
  server.ApplyResourceChange(nullptr, &req, &resp);
  Require(resp.diagnostics(), "ApplyResourceChange");
  return resp.new_state().msgpack();
}

void BM_PlanResourceChangeCreate(benchmark::State& state) {
  // Fetched before the loop: the first call starts the fake service and configures the provider,
  // which must not count as plan time.
  framework::proto6::ProviderService& server = LiveProvider::Get().server();
  const Value config = SampleRecordConfig("www.zone.test");
  const auto req = PlanRequest(Value::Null(RecordObjectType()), config, config);
  for (auto _ : state) {
    // A fresh response for each iteration keeps results of one call from piling up in the next;
    // its construction is part of the measured time.
    tfplugin6::PlanResourceChange::Response resp;
    server.PlanResourceChange(nullptr, &req, &resp);
    benchmark::DoNotOptimize(resp);
  }
}
BENCHMARK(BM_PlanResourceChangeCreate);

// The plan of every unchanged resource after a refresh.
void BM_PlanResourceChangeNoChange(benchmark::State& state) {
  framework::proto6::ProviderService& server = LiveProvider::Get().server();
  const Value prior = SampleRecordState();
  // The state is passed as both prior and proposed, while the configuration sets only four
  // attributes and leaves the rest null.
  const auto req = PlanRequest(prior, prior, SampleRecordConfig("www.zone.test"));
  for (auto _ : state) {
    tfplugin6::PlanResourceChange::Response resp;
    server.PlanResourceChange(nullptr, &req, &resp);
    benchmark::DoNotOptimize(resp);
  }
}
BENCHMARK(BM_PlanResourceChangeNoChange);

// Root domain lookup and record create against the fake service.
void BM_ApplyResourceChangeCreate(benchmark::State& state) {
  framework::proto6::ProviderService& server = LiveProvider::Get().server();
  // Planned once, so every iteration sends the same create for the same hostname.
  const auto req = CreateRequest(server, SampleRecordConfig("bench-create.zone.test"));
  for (auto _ : state) {
    tfplugin6::ApplyResourceChange::Response resp;
    server.ApplyResourceChange(nullptr, &req, &resp);
    benchmark::DoNotOptimize(resp);
  }
}
// Much of each call is spent waiting for another process, which this thread's CPU time does not
// show; wall time therefore decides the iteration count.
BENCHMARK(BM_ApplyResourceChangeCreate)->UseRealTime();

// A TTL change of one existing record.
void BM_ApplyResourceChangeUpdate(benchmark::State& state) {
  framework::proto6::ProviderService& server = LiveProvider::Get().server();
  const Value config = SampleRecordConfig("bench-update.zone.test");
  std::string error;
  // The record is really created before timing starts, so the prior state is the one the provider
  // returned for it.
  const auto prior =
      framework::DecodeMsgpack(CreatedState(server, config), RecordObjectType(), &error);
  // The configuration and the planned state must carry the same new TTL. Everything else in the
  // plan is copied from the prior state, so the request describes a change from 300 to 600 and
  // nothing more. Each iteration repeats it with that same prior, even after the first has been
  // applied.
  const Value changedConfig = config.WithAttribute("ttl", Value::Number(600));
  const Value planned = prior->WithAttribute("ttl", Value::Number(600));
  tfplugin6::ApplyResourceChange::Request req;
  req.set_type_name(kRecordTypeName);
  req.mutable_prior_state()->set_msgpack(EncodeMsgpack(*prior));
  req.mutable_planned_state()->set_msgpack(EncodeMsgpack(planned));
  req.mutable_config()->set_msgpack(EncodeMsgpack(changedConfig));
  for (auto _ : state) {
    tfplugin6::ApplyResourceChange::Response resp;
    server.ApplyResourceChange(nullptr, &req, &resp);
    benchmark::DoNotOptimize(resp);
  }
}
BENCHMARK(BM_ApplyResourceChangeUpdate)->UseRealTime();

// The refresh of one record: one GET against the fake service.
void BM_ReadResource(benchmark::State& state) {
  framework::proto6::ProviderService& server = LiveProvider::Get().server();
  tfplugin6::ReadResource::Request req;
  req.set_type_name(kRecordTypeName);
  // The state bytes returned by the create go into the request as they are, with no decoding in
  // between.
  req.mutable_current_state()->set_msgpack(
      CreatedState(server, SampleRecordConfig("bench-read.zone.test")));
  for (auto _ : state) {
    tfplugin6::ReadResource::Response resp;
    server.ReadResource(nullptr, &req, &resp);
    benchmark::DoNotOptimize(resp);
  }
}
BENCHMARK(BM_ReadResource)->UseRealTime();

}  // namespace
}  // namespace bench
