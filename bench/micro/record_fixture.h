// Shared inputs of the micro benchmarks: the ruvo_dns_record object type as
// the provider declares it, typical values of that type, and a provider
// server configured against a fake Ruvo service started for the run.
#pragma once

#include <memory>
#include <string>

#include "bench/child_process.h"
#include "framework/proto6/provider_service.h"
#include "framework/values/value.h"

namespace bench {

inline constexpr const char* kRecordTypeName = "ruvo_dns_record";

// The object type of ruvo_dns_record, built once from its schema.
const framework::Type& RecordObjectType();
// A wholly known record state, as a refresh reads it.
framework::Value SampleRecordState();
// A record configuration as Terraform sends it: computed attributes null.
framework::Value SampleRecordConfig(const std::string& hostname);
// The same state as stored raw-state JSON.
std::string SampleRecordStateJSON();

// The fake service (tests/fake_ruvo) on a free loopback port, and a
// ProviderService over the real provider, configured to talk to it. Started
// on first use and kept for the whole benchmark run; aborts the program
// when the service cannot start.
class LiveProvider {
 public:
  static LiveProvider& Get();
  framework::proto6::ProviderService& server() { return *server_; }
  const std::string& baseURL() const { return baseURL_; }

 private:
  LiveProvider();
  std::optional<ChildProcess> fake_;
  std::string baseURL_;
  std::unique_ptr<framework::proto6::ProviderService> server_;
};

}  // namespace bench
