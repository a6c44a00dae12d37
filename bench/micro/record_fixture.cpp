/*
 * Builds the benchmarks' inputs from the provider's own schema and keeps one configured provider
 * server for the run. The sample values all pass through RecordObject, which fills in the object
 * type that RecordObjectType caches. LiveProvider works in a fixed order: it starts the fake
 * service, learns its port from the first output line, then configures the server with that
 * address. Any failed step ends the program.
 */
#include "bench/micro/record_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "framework/values/codec.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/provider.h"

namespace bench {
namespace {

constexpr const char* kAPIKey = "bench-key";

framework::Type SchemaType(framework::Resource& resource) {
  framework::SchemaResponse schema;
  resource.Schema(stop::Token(), schema);
  return schema.Schema.ObjectType();
}

// Walks the type's attributes, not the given list, so the values come out in the type's order
// whatever order the caller used. An attribute the caller leaves out becomes a null of its own
// type: SampleRecordConfig names four, and the rest are null.
framework::Value RecordObject(const std::vector<std::pair<std::string, framework::Value>>& known) {
  const framework::Type& type = RecordObjectType();
  std::vector<framework::Value> attributes;
  for (const auto& [name, attributeType] : type.attributes()) {
    framework::Value value = framework::Value::Null(attributeType);
    for (const auto& [knownName, knownValue] : known) {
      if (knownName == name) value = knownValue;
    }
    attributes.push_back(value);
  }
  return framework::Value::Object(type, std::move(attributes));
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench: %s\n", why.c_str());
  std::abort();
}

}  // namespace

const framework::Type& RecordObjectType() {
  // The static is initialised on the first call only. SchemaType returns the type by value, so it
  // outlives the resource destroyed when the lambda ends.
  static const framework::Type type = [] {
    auto resource = ruvo::provider::NewDNSRecordResource();
    return SchemaType(*resource);
  }();
  return type;
}

framework::Value SampleRecordState() {
  using framework::Value;
  return RecordObject({
      {"id", Value::String("1/4711")},
      {"hostname", Value::String("www.zone.test")},
      {"record_type", Value::String("A")},
      {"content", Value::String("192.0.2.10")},
      {"dynamic", Value::Bool(false)},
      {"ttl", Value::Number(300)},
      {"enabled", Value::Bool(true)},
      {"group", Value::String("grp")},
      {"node_name", Value::String("www")},
      {"domain_id", Value::Number(1)},
      {"domain_name", Value::String("zone.test")},
      {"updated_on", Value::String("2024-01-02T03:04:05Z")},
  });
}

framework::Value SampleRecordConfig(const std::string& hostname) {
  using framework::Value;
  return RecordObject({
      {"hostname", Value::String(hostname)},
      {"record_type", Value::String("A")},
      {"content", Value::String("192.0.2.10")},
      {"ttl", Value::Number(300)},
  });
}

// Kept by hand in step with SampleRecordState: host, which that function doesn't list, is null
// here.
std::string SampleRecordStateJSON() {
  return R"({"content":"192.0.2.10","domain_id":1,"domain_name":"zone.test","dynamic":false,)"
         R"("enabled":true,"group":"grp","host":null,"hostname":"www.zone.test","id":"1/4711",)"
         R"("node_name":"www","record_type":"A","ttl":300,"updated_on":"2024-01-02T03:04:05Z"})";
}

LiveProvider& LiveProvider::Get() {
  static LiveProvider live;
  return live;
}

LiveProvider::LiveProvider() {
  auto started = ChildProcess::Start({FAKE_RUVO_BINARY, "--port", "0", "--api-key", kAPIKey},
                                     CurrentEnvironment(), /*quietStderr=*/false);
  if (!started) Fail("cannot start fake-ruvo");
  fake_.emplace(std::move(*started));
  const std::optional<std::string> line = fake_->ReadLine();
  const size_t colon = line ? line->rfind(':') : std::string::npos;
  if (colon == std::string::npos) Fail("fake-ruvo did not report its port");
  baseURL_ = "http://127.0.0.1:" + line->substr(colon + 1);

  server_ = std::make_unique<framework::proto6::ProviderService>(ruvo::provider::New("bench"));
  // This second provider only supplies the schema for the configuration object; the server holds
  // its own.
  ruvo::provider::RuvoProvider provider("bench");
  framework::SchemaResponse schema;
  provider.Schema(stop::Token(), schema);
  const framework::Type providerType = schema.Schema.ObjectType();
  std::vector<framework::Value> attributes;
  for (const auto& [name, type] : providerType.attributes()) {
    // Every attribute except api_key receives the base URL as a string.
    attributes.push_back(framework::Value::String(name == "api_key" ? kAPIKey : baseURL_));
  }
  tfplugin6::ConfigureProvider::Request req;
  req.mutable_config()->set_msgpack(
      framework::EncodeMsgpack(framework::Value::Object(providerType, std::move(attributes))));
  tfplugin6::ConfigureProvider::Response resp;
  server_->ConfigureProvider(nullptr, &req, &resp);
  // A warning stops the run too, and only the first diagnostic's detail is printed.
  if (resp.diagnostics_size() != 0)
    Fail("configuring the provider: " + resp.diagnostics(0).detail());
}

}  // namespace bench
