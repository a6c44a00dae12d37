// The ephemeral resource ruvo_domain through the framework server: its
// schema, the provider data it is opened with, and what it opens.
#include "internal/provider/ephemeral_resource_domain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/server/server.h"
#include "internal/provider/provider.h"
#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::provider {
namespace {

using framework::Type;
using framework::Value;

framework::Schema EphemeralSchema() {
  framework::SchemaResponse resp;
  NewDomainEphemeralResource()->Schema({}, resp);
  return resp.Schema;
}

// An object of `type` with the named attributes; the rest null.
Value Object(const Type& type, const std::map<std::string, Value>& attributes) {
  std::vector<Value> values;
  for (const auto& [name, attributeType] : type.attributes()) {
    auto it = attributes.find(name);
    values.push_back(it != attributes.end() ? it->second : Value::Null(attributeType));
  }
  return Value::Object(type, std::move(values));
}

Value HostnameConfig(Value hostname) {
  return Object(EphemeralSchema().ObjectType(), {{"hostname", std::move(hostname)}});
}

void ConfigureProvider(framework::server::Server& server, const std::string& baseURL,
                       const std::string& apiKey) {
  const auto configured = server.ConfigureProvider(
      {"1.11.0", Object(server.ProviderType(), {{"api_key", Value::String(apiKey)},
                                                {"base_url", Value::String(baseURL)}})});
  EXPECT_TRUE(configured.diagnostics.empty());
}

TEST(DomainEphemeralResource, ShowsTheHostnameAndTheDomainsAttributesAtTheTop) {
  const framework::Schema schema = EphemeralSchema();
  ASSERT_EQ(schema.attributes.size(), 18u);
  const framework::Attribute* hostname = schema.Find("hostname");
  ASSERT_NE(hostname, nullptr);
  EXPECT_TRUE(hostname->required);
  EXPECT_EQ(hostname->validators.size(), 2u) << "the hostname rule";
  for (const auto& [name, attribute] : schema.attributes) {
    if (name == "hostname") continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(attribute.computed);
    EXPECT_FALSE(attribute.optional);
    EXPECT_EQ(attribute.sensitive, name == "token");
  }
  framework::Diagnostics diags;
  EXPECT_TRUE(framework::ModelValue(DomainEphemeralResourceModel{}, schema.ObjectType(), diags));
  EXPECT_TRUE(diags.empty()) << diags[0].detail;
}

TEST(DomainEphemeralResource, OpensTheRootDomainOfTheHostnameWithItsToken) {
  client::testing::FakeRuvo fake("key-1");
  framework::server::Server server(New("test"));
  ConfigureProvider(server, fake.url(), "key-1");
  const auto opened =
      server.OpenEphemeralResource({"ruvo_domain", HostnameConfig(Value::String("Dyn.Zone.test"))});
  ASSERT_TRUE(opened.diagnostics.empty()) << opened.diagnostics[0].detail;
  ASSERT_TRUE(opened.result);
  EXPECT_EQ(*opened.result->Attribute("hostname"), Value::String("Dyn.Zone.test"));
  EXPECT_EQ(*opened.result->Attribute("id"), Value::Number(1));
  EXPECT_EQ(*opened.result->Attribute("name"), Value::String("zone.test"));
  EXPECT_EQ(*opened.result->Attribute("token"), Value::String("tok-zone"));
  EXPECT_EQ(*opened.result->Attribute("ipv4_address"), Value::String("192.0.2.1"));
  EXPECT_EQ(*opened.result->Attribute("group"), Value::String("grp"));
  EXPECT_TRUE(opened.privateData.empty()) << "nothing to renew or close";
  EXPECT_FALSE(opened.renewAt);
}

TEST(DomainEphemeralResource, OpensNothingWithoutAHostnameOrAService) {
  struct Case {
    std::string name;
    std::string baseURL;  // empty: the provider is not configured
    Value hostname;
    std::string summary;
  };
  const std::vector<Case> cases = {
      {"provider not configured", "", Value::String("www.zone.test"), "Unconfigured Ruvo provider"},
      {"service unreachable", "http://127.0.0.1:1", Value::String("www.zone.test"),
       "Unable to resolve Ruvo domain from hostname"},
      {"null hostname", "http://127.0.0.1:1", Value::Null(Type::String()), "Invalid hostname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    framework::server::Server server(New("test"));
    if (!c.baseURL.empty()) ConfigureProvider(server, c.baseURL, "key-1");
    const auto opened = server.OpenEphemeralResource({"ruvo_domain", HostnameConfig(c.hostname)});
    ASSERT_EQ(opened.diagnostics.size(), 1u);
    EXPECT_EQ(opened.diagnostics[0].summary, c.summary);
    EXPECT_FALSE(opened.result);
  }
}

TEST(DomainEphemeralResource, AnUnreadableHostnameIsItsOwnConfigurationError) {
  const Type wrong = Type::Object({{"hostname", Type::Number()}});
  const framework::Config config(Value::Object(wrong, {Value::Number(1)}));
  framework::ephemeral::OpenResponse resp{.Result = framework::EphemeralResult(config.Raw())};
  NewDomainEphemeralResource()->Open({}, {config}, resp);
  ASSERT_EQ(resp.Diagnostics.size(), 1u);
  EXPECT_EQ(resp.Diagnostics[0].summary, "Unable to parse ephemeral resource configuration");
  EXPECT_EQ(resp.Diagnostics[0].detail.rfind("decode hostname from data source config: ", 0), 0u)
      << resp.Diagnostics[0].detail;
  EXPECT_EQ(resp.Diagnostics[0].path, framework::Path::Root("hostname"));
}

}  // namespace
}  // namespace ruvo::provider
