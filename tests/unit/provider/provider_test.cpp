#include "internal/provider/provider.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data_source.h"
#include "framework/resource.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/data_source_dns_records.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/domain/data_source_domain.h"
#include "internal/provider/domain/data_source_domains.h"

namespace ruvo::provider {
namespace {

using framework::StringValue;
using framework::Value;

// Taken from the client instead of being spelled out, so the expected values below follow the
// client's own default.
constexpr std::string_view kDefaultBaseURL = client::Client::kDefaultBaseURL;

// Sets RUVO_API_KEY (or unsets it for nullopt) for one scope and puts the
// process's own value back afterwards.
class ScopedAPIKeyEnv {
 public:
  // An engaged but empty value sets the variable to "", which is a different state from nullopt,
  // where the variable does not exist at all.
  explicit ScopedAPIKeyEnv(const std::optional<std::string>& value) {
    // The value is copied into a string before anything is changed, because the pointer from
    // getenv may dangle or show new text after setenv or unsetenv.
    if (const char* saved = std::getenv(kName)) saved_ = saved;
    if (value) {
      // The last argument 1 makes setenv replace a value that is already there; with 0 an
      // inherited key would stay and decide the test.
      setenv(kName, value->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  ~ScopedAPIKeyEnv() {
    // An absent variable is removed again and not set to "", so later code sees exactly the state
    // that was there before.
    if (saved_) {
      setenv(kName, saved_->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  // A copy would restore the environment a second time, possibly while another scope still relies
  // on its own value.
  ScopedAPIKeyEnv(const ScopedAPIKeyEnv&) = delete;
  ScopedAPIKeyEnv& operator=(const ScopedAPIKeyEnv&) = delete;

 private:
  static constexpr const char* kName = "RUVO_API_KEY";
  // nullopt means the variable did not exist when the scope began.
  std::optional<std::string> saved_;
};

framework::Schema ProviderSchema() {
  RuvoProvider provider("test");
  framework::SchemaResponse resp;
  provider.Schema({}, resp);
  return resp.Schema;
}

// Keeps the three states of a setting apart. Unknown and null are tested before Get, so neither
// ends up as a known string, and both still carry the String type that the object's attribute
// expects.
Value ToValue(const StringValue& value) {
  if (value.IsUnknown()) return Value::Unknown(framework::Type::String());
  if (value.IsNull()) return Value::Null(framework::Type::String());
  return Value::String(value.Get());
}

// The provider block as the framework hands it to Configure.
framework::Config ProviderBlock(const StringValue& apiKey, const StringValue& baseURL) {
  // The shape comes from the provider's own schema, so the block keeps matching it when attributes
  // are added.
  const framework::Type type = ProviderSchema().ObjectType();
  // There is one slot for each schema attribute. Slots that are not filled below, such as
  // max_retries, retry_timeout and requests_per_second, keep a default-constructed Value.
  std::vector<Value> attributes(type.attributes().size());
  // The slot is looked up by name, so the order of attributes in the type does not matter here.
  attributes[type.AttributeIndex("api_key")] = ToValue(apiKey);
  attributes[type.AttributeIndex("base_url")] = ToValue(baseURL);
  return framework::Config(Value::Object(type, std::move(attributes)));
}

TEST(RuvoProvider, MetadataNamesTheTypeAndTheBuildsVersion) {
  for (const std::string version : {"1.4.0", "dev", ""}) {
    // New(version) returns a factory, and the second call makes the provider. The empty version in
    // the list shows that the text is passed on as it is, without a substitute.
    auto provider = New(version)();
    framework::provider::MetadataResponse resp;
    provider->Metadata({}, resp);
    EXPECT_EQ(resp.TypeName, "ruvo");
    EXPECT_EQ(resp.Version, version);
  }
}

TEST(RuvoProvider, ListsItsTypesAndFunctionsInOrder) {
  auto provider = New("test")();
  const framework::MetadataRequest req{"ruvo"};

  std::vector<std::string> dataSources;
  for (const auto& factory : provider->DataSources({})) {
    framework::MetadataResponse resp;
    factory()->Metadata({}, req, resp);
    dataSources.push_back(resp.TypeName);
  }
  EXPECT_EQ(dataSources,
            (std::vector<std::string>{"ruvo_domains", "ruvo_domain", "ruvo_dns_records"}));

  std::vector<std::string> resources;
  for (const auto& factory : provider->Resources({})) {
    framework::MetadataResponse resp;
    factory()->Metadata({}, req, resp);
    resources.push_back(resp.TypeName);
  }
  EXPECT_EQ(resources, std::vector<std::string>{"ruvo_dns_record"});

  std::vector<std::string> ephemeralResources;
  for (const auto& factory : provider->EphemeralResources({})) {
    framework::MetadataResponse resp;
    factory()->Metadata({}, req, resp);
    ephemeralResources.push_back(resp.TypeName);
  }
  EXPECT_EQ(ephemeralResources, std::vector<std::string>{"ruvo_domain"});

  std::vector<std::string> functions;
  for (const auto& factory : provider->Functions({})) {
    framework::function::MetadataResponse resp;
    factory()->Metadata({}, {}, resp);
    functions.push_back(resp.Name);
  }
  EXPECT_EQ(functions, (std::vector<std::string>{"record_id", "parse_record_id"}));
}

TEST(RuvoProvider, SchemaHasTwoOptionalStringsAndTheClientSettings) {
  const framework::Schema schema = ProviderSchema();
  ASSERT_EQ(schema.attributes.size(), 5u);
  const framework::Attribute* apiKey = schema.Find("api_key");
  const framework::Attribute* baseURL = schema.Find("base_url");
  ASSERT_NE(apiKey, nullptr);
  ASSERT_NE(baseURL, nullptr);
  for (const framework::Attribute* a : {apiKey, baseURL}) {
    EXPECT_EQ(a->kind, framework::AttributeKind::String);
    EXPECT_TRUE(a->optional);
    EXPECT_FALSE(a->required);
    EXPECT_FALSE(a->computed);
    EXPECT_TRUE(a->validators.empty());
  }
  EXPECT_TRUE(apiKey->sensitive) << "the key must never be shown";
  EXPECT_FALSE(baseURL->sensitive);
  // The rate takes fractions (30 a minute is 0.5); the others are whole.
  for (const auto& [name, kind] : {std::pair{"max_retries", framework::AttributeKind::Int64},
                                   {"retry_timeout", framework::AttributeKind::Int64},
                                   {"requests_per_second", framework::AttributeKind::Float64}}) {
    const framework::Attribute* setting = schema.Find(name);
    ASSERT_NE(setting, nullptr) << name;
    EXPECT_EQ(setting->kind, kind) << name;
    EXPECT_TRUE(setting->optional) << name;
    EXPECT_EQ(setting->validators.size(), 1u) << name;
  }
}

TEST(ResolveAPIKey, AttributeWinsWheneverKnown) {
  struct Case {
    StringValue config;
    std::string env;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {StringValue::Of("  from-config\t"), "from-env", "from-config"},
      {StringValue::Of(""), "from-env", ""},
      {StringValue::Of(" \u00a0 "), "from-env", ""},
      {StringValue::Null(), "\n from-env ", "from-env"},
      {StringValue::Unknown(), " from-env", "from-env"},
      {StringValue::Null(), "", ""},
      {StringValue::Unknown(), "   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    EXPECT_EQ(resolveAPIKey(c.config, c.env), c.expected);
  }
}

TEST(NewRuvoClient, BaseURLIsTrimmedWithoutTrailingSlashes) {
  struct Case {
    StringValue baseURL;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {StringValue::Null(), std::string(kDefaultBaseURL)},
      {StringValue::Unknown(), std::string(kDefaultBaseURL)},
      {StringValue::Of(""), std::string(kDefaultBaseURL)},
      {StringValue::Of(" \t\n"), std::string(kDefaultBaseURL)},
      {StringValue::Of("http://127.0.0.1:8080/api"), "http://127.0.0.1:8080/api"},
      {StringValue::Of("  http://127.0.0.1:8080/api/// \n"), "http://127.0.0.1:8080/api"},
      {StringValue::Of("https://example.test/"), "https://example.test"},
      {StringValue::Of("///"), ""},
      {StringValue::Of(" / "), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseURL.Get());
    auto client = newRuvoClient("key", c.baseURL);
    // A client is expected even for "///", so this function does not judge the URL. Configure does
    // that.
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->baseURL(), c.expected);
  }
}

TEST(RuvoProviderConfigure, BuildsOneClientForResourcesAndDataSourcesOrReportsTheMissingKey) {
  struct Case {
    std::string name;
    StringValue apiKey;
    std::optional<std::string> env;
    StringValue baseURL;
    std::optional<std::string> expectedBaseURL;  // nullopt: the missing-key error
  };
  const std::vector<Case> cases = {
      {"attribute and env", StringValue::Of(" key "), "env-key", StringValue::Null(),
       std::string(kDefaultBaseURL)},
      {"empty attribute ignores env", StringValue::Of(""), "env-key", StringValue::Null(),
       std::nullopt},
      {"blank attribute ignores env", StringValue::Of("  "), "env-key", StringValue::Null(),
       std::nullopt},
      {"blank attribute without env", StringValue::Of("  "), std::nullopt, StringValue::Null(),
       std::nullopt},
      {"omitted attribute takes env", StringValue::Null(), " env-key ",
       StringValue::Of(" http://127.0.0.1:9/v2// "), "http://127.0.0.1:9/v2"},
      {"upper-case scheme", StringValue::Null(), "env-key",
       StringValue::Of("HTTP://127.0.0.1:9/v2"), "HTTP://127.0.0.1:9/v2"},
      {"omitted attribute, env unset", StringValue::Null(), std::nullopt, StringValue::Null(),
       std::nullopt},
      {"omitted attribute, env blank", StringValue::Null(), " \t", StringValue::Null(),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedAPIKeyEnv env(c.env);
    RuvoProvider provider("test");
    framework::provider::ConfigureResponse resp;
    provider.Configure({}, {"1.9.0", ProviderBlock(c.apiKey, c.baseURL)}, resp);

    if (!c.expectedBaseURL) {
      ASSERT_EQ(resp.Diagnostics.size(), 1u);
      const framework::Diagnostic& d = resp.Diagnostics[0];
      EXPECT_EQ(d.severity, framework::Severity::Error);
      EXPECT_EQ(d.summary, "Missing Ruvo API key");
      EXPECT_EQ(d.detail,
                "Configure api_key in the provider block or set the RUVO_API_KEY environment "
                "variable.");
      EXPECT_EQ(d.path, framework::Path::Root("api_key"));
      EXPECT_FALSE(resp.ResourceData.has_value());
      EXPECT_FALSE(resp.DataSourceData.has_value());
      EXPECT_FALSE(resp.EphemeralResourceData.has_value());
      continue;
    }
    EXPECT_TRUE(resp.Diagnostics.empty());
    const auto* forResources =
        std::any_cast<std::shared_ptr<const ProviderData>>(&resp.ResourceData);
    const auto* forDataSources =
        std::any_cast<std::shared_ptr<const ProviderData>>(&resp.DataSourceData);
    ASSERT_NE(forResources, nullptr);
    const auto* forEphemeralResources =
        std::any_cast<std::shared_ptr<const ProviderData>>(&resp.EphemeralResourceData);
    ASSERT_NE(forDataSources, nullptr);
    ASSERT_NE(forEphemeralResources, nullptr);
    EXPECT_EQ(*forResources, *forDataSources) << "one ProviderData for all";
    EXPECT_EQ(*forResources, *forEphemeralResources) << "one ProviderData for all";
    ASSERT_NE((*forResources)->domains, nullptr);
    EXPECT_EQ((*forResources)->domains->baseURL(), *c.expectedBaseURL);
  }
}

// Only http and https reach the client; plain http to another machine is
// allowed but warned about, since the key travels readable.
TEST(RuvoProviderConfigure, BaseURLMustBeHTTPOrHTTPS) {
  struct Case {
    std::string baseURL;
    std::string diagnostic;  // "" none, else "error: <detail>" or "warning: <detail>"
  };
  const std::string example = " Write it in full, for example \"https://api.ruvo.com/v2\".";
  const std::string credentials =
      " holds a user name or password before its host. Ruvo takes the API key alone (api_key or "
      "RUVO_API_KEY), and credentials in a URL would be sent and shown with it: remove them from "
      "base_url.";
  const std::string appended =
      ", and every request appends its path to the base URL. Remove it, for example "
      "\"https://api.ruvo.com/v2\".";
  const std::string unencrypted =
      " uses plain http to a host other than this machine: the API key and every record travel "
      "unencrypted and can be read or changed on the way. Use https://.";
  const std::vector<Case> cases = {
      {"https://api.example.com/v2", ""},
      {"HTTPS://api.example.com/v2", ""},
      {"http://127.0.0.1:8080/v2", ""},
      {"HTTP://LOCALHOST:8080/v2", ""},
      {" http://[::1]:8080/v2/ ", ""},
      {"http://api.example.com/v2",
       "warning: base_url \"http://api.example.com/v2\"" + unencrypted},
      {"Http://192.0.2.7/v2", "warning: base_url \"Http://192.0.2.7/v2\"" + unencrypted},
      {"api.example.com/v2",
       "error: base_url \"api.example.com/v2\" is not an http:// or https:// URL (no scheme)." +
           example},
      {" 127.0.0.1:8080/v2 ",
       "error: base_url \"127.0.0.1:8080/v2\" is not an http:// or https:// URL (no scheme)." +
           example},
      {"file:///etc/passwd",
       "error: base_url \"file:///etc/passwd\" is not an http:// or https:// URL (scheme "
       "\"file\")." +
           example},
      {"ftp://api.example.com/v2",
       "error: base_url \"ftp://api.example.com/v2\" is not an http:// or https:// URL (scheme "
       "\"ftp\")." +
           example},
      {"//", "error: base_url \"//\" is not an http:// or https:// URL (no scheme)." + example},
      {"https://exa mple.com/v2",
       "error: base_url \"https://exa mple.com/v2\" is not an http:// or https:// URL (Bad "
       "hostname)." +
           example},
      // Credentials never show, whatever else is wrong with the URL.
      {"http://user:s3cret@127.0.0.1:1/v2",
       "error: base_url \"http://[REDACTED]@127.0.0.1:1/v2\"" + credentials},
      {"ftp://user:s3cret@exa mple.com",
       "error: base_url \"ftp://[REDACTED]@exa mple.com\"" + credentials},
      {"token@api.example.com/v2",
       "error: base_url \"[REDACTED]@api.example.com/v2\"" + credentials},
      {"http://127.0.0.1:1/v2?x=1",
       "error: base_url \"http://127.0.0.1:1/v2?x=1\" is not a valid "
       "base URL: it has a query (\"?...\")" +
           appended},
      {"https://api.example.com/v2#top",
       "error: base_url \"https://api.example.com/v2#top\" is "
       "not a valid base URL: it has a fragment (\"#...\")" +
           appended},
  };
  ScopedAPIKeyEnv env(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseURL);
    RuvoProvider provider("test");
    framework::provider::ConfigureResponse resp;
    provider.Configure(
        {}, {"1.9.0", ProviderBlock(StringValue::Of("k"), StringValue::Of(c.baseURL))}, resp);
    const bool refused = c.diagnostic.starts_with("error: ");
    if (c.diagnostic.empty()) {
      EXPECT_TRUE(resp.Diagnostics.empty());
    } else {
      ASSERT_EQ(resp.Diagnostics.size(), 1u);
      const framework::Diagnostic& d = resp.Diagnostics[0];
      EXPECT_EQ(d.path, framework::Path::Root("base_url"));
      EXPECT_EQ(d.summary, refused ? "Invalid Ruvo base URL" : "Unencrypted Ruvo base URL");
      EXPECT_EQ((d.severity == framework::Severity::Error ? "error: " : "warning: ") + d.detail,
                c.diagnostic);
    }
    EXPECT_EQ(resp.ResourceData.has_value(), !refused);
    EXPECT_EQ(resp.DataSourceData.has_value(), !refused);
  }
}

// Terraform configures the provider during a plan with the values it knows;
// a setting that comes from a resource not yet created is unknown. No
// request may then go out, neither to the default endpoint nor with the
// environment's key: every operation that needs the service fails on the
// attribute, while plans that need none go on.
TEST(RuvoProviderConfigure, UnknownSettingsSendNothingUntilApply) {
  struct Case {
    std::string name;
    StringValue apiKey;
    StringValue baseURL;
    std::vector<std::string> unknown;
  };
  const std::vector<Case> cases = {
      {"base_url", StringValue::Of("k"), StringValue::Unknown(), {"base_url"}},
      {"api_key", StringValue::Unknown(), StringValue::Of("http://127.0.0.1:1"), {"api_key"}},
      {"api_key, default endpoint", StringValue::Unknown(), StringValue::Null(), {"api_key"}},
      {"both", StringValue::Unknown(), StringValue::Unknown(), {"api_key", "base_url"}},
  };
  ScopedAPIKeyEnv env("env-key");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuvoProvider provider("test");
    framework::provider::ConfigureResponse resp;
    provider.Configure({}, {"1.9.0", ProviderBlock(c.apiKey, c.baseURL)}, resp);
    EXPECT_TRUE(resp.Diagnostics.empty());
    const auto* data = std::any_cast<std::shared_ptr<const ProviderData>>(&resp.ResourceData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ((*data)->domains, nullptr);
    EXPECT_EQ((*data)->zones, nullptr);
    EXPECT_EQ((*data)->unknownAttributes, c.unknown);

    framework::Diagnostics diags;
    EXPECT_EQ(reachableProviderData(*data, diags), nullptr);
    ASSERT_EQ(diags.size(), c.unknown.size());
    for (size_t i = 0; i < c.unknown.size(); ++i) {
      EXPECT_EQ(diags[i].severity, framework::Severity::Error);
      EXPECT_EQ(diags[i].path, framework::Path::Root(c.unknown[i]));
      EXPECT_EQ(diags[i].summary, "Ruvo provider configuration not known until apply");
      EXPECT_EQ(diags[i].detail,
                "The provider's " + c.unknown[i] +
                    " comes from a value that Terraform knows only after it has applied what it "
                    "depends on, so the provider cannot reach Ruvo during this plan and sends it "
                    "nothing. Apply that first, for example with \"terraform apply "
                    "-target=<address of the resource it comes from>\", then plan again; or give " +
                    c.unknown[i] + " a value known at plan time.");
    }
  }

  // A known but empty key is still refused, and a bad URL still is.
  RuvoProvider provider("test");
  framework::provider::ConfigureResponse blankKey;
  provider.Configure({}, {"1.9.0", ProviderBlock(StringValue::Of(" "), StringValue::Unknown())},
                     blankKey);
  ASSERT_EQ(blankKey.Diagnostics.size(), 1u);
  EXPECT_EQ(blankKey.Diagnostics[0].summary, "Missing Ruvo API key");
  framework::provider::ConfigureResponse badURL;
  provider.Configure({}, {"1.9.0", ProviderBlock(StringValue::Unknown(), StringValue::Of("x/v2"))},
                     badURL);
  ASSERT_EQ(badURL.Diagnostics.size(), 1u);
  EXPECT_EQ(badURL.Diagnostics[0].summary, "Invalid Ruvo base URL");
}

TEST(RuvoProviderConfigure, AnUnreadableProviderBlockBuildsNothing) {
  ScopedAPIKeyEnv env("env-key");
  const framework::Type wrong = framework::Type::Object(
      {{"api_key", framework::Type::Number()}, {"base_url", framework::Type::String()}});
  RuvoProvider provider("test");
  framework::provider::ConfigureResponse resp;
  provider.Configure({},
                     {"", framework::Config(Value::Object(
                              wrong, {Value::Number(1), Value::Null(framework::Type::String())}))},
                     resp);
  EXPECT_TRUE(resp.Diagnostics.HasError());
  EXPECT_FALSE(resp.ResourceData.has_value());
  EXPECT_FALSE(resp.DataSourceData.has_value());
}

// The Configure step of every resource, data source and ephemeral resource
// type.
struct ConfigureTarget {
  std::string name;
  // Resources and data sources have separate base classes. Wrapping the call in a function lets
  // one loop test both.
  std::function<void(const framework::ConfigureRequest&, framework::ConfigureResponse&)> configure;
  // The summary expected when the data has a foreign type; it differs between the two kinds.
  std::string wrongTypeSummary;
};

std::vector<ConfigureTarget> ConfigureTargets() {
  std::vector<ConfigureTarget> targets;
  auto provider = New("test")();
  for (const auto& factory : provider->Resources({})) {
    std::shared_ptr<framework::Resource> instance = factory();
    targets.push_back(
        {"resource",
         [instance](const auto& req, auto& resp) { instance->Configure({}, req, resp); },
         "Unexpected resource configure type"});
  }
  for (const auto& factory : provider->DataSources({})) {
    std::shared_ptr<framework::DataSource> instance = factory();
    targets.push_back(
        {"data source",
         [instance](const auto& req, auto& resp) { instance->Configure({}, req, resp); },
         "Unexpected data source configure type"});
  }
  for (const auto& factory : provider->EphemeralResources({})) {
    std::shared_ptr<framework::EphemeralResource> instance = factory();
    targets.push_back(
        {"ephemeral resource",
         [instance](const auto& req, auto& resp) { instance->Configure({}, req, resp); },
         "Unexpected ephemeral resource configure type"});
  }
  return targets;
}

TEST(Configure, AcceptsNothingOrProviderDataAndRefusesAnythingElse) {
  // Exactly what the provider's Configure hands to resources and data sources.
  RuvoProvider provider("test");
  framework::provider::ConfigureResponse configured;
  provider.Configure({}, {"", ProviderBlock(StringValue::Of("key"), StringValue::Null())},
                     configured);
  ASSERT_TRUE(configured.Diagnostics.empty());

  const std::vector<ConfigureTarget> targets = ConfigureTargets();
  ASSERT_EQ(targets.size(), 5u);
  for (const ConfigureTarget& target : targets) {
    SCOPED_TRACE(target.name);
    framework::ConfigureResponse none;
    target.configure({}, none);
    EXPECT_TRUE(none.Diagnostics.empty());

    for (const std::any& data :
         {configured.ResourceData, configured.DataSourceData, configured.EphemeralResourceData}) {
      framework::ConfigureResponse given;
      target.configure({data}, given);
      EXPECT_TRUE(given.Diagnostics.empty());
    }

    framework::ConfigureResponse wrong;
    target.configure({std::string("not provider data")}, wrong);
    ASSERT_EQ(wrong.Diagnostics.size(), 1u);
    const framework::Diagnostic& d = wrong.Diagnostics[0];
    EXPECT_EQ(d.severity, framework::Severity::Error);
    EXPECT_EQ(d.summary, target.wrongTypeSummary);
    EXPECT_EQ(d.detail.rfind("Expected *providerData, got ", 0), 0u) << d.detail;
    EXPECT_NE(d.detail.find("string"), std::string::npos)
        << "names the type received: " << d.detail;
    EXPECT_FALSE(d.path.has_value());
  }
}

// Whether an instance kept a client shows in what its read fails on: an
// unconfigured instance cannot reach the service at all, a configured one
// tries (here against a closed local port).
std::string ReadDomainsFailure(framework::DataSource& domains) {
  framework::datasource::ReadResponse resp;
  domains.Read({}, {}, resp);
  // Returns the first summary only, and "" when the read reported nothing.
  return resp.Diagnostics.empty() ? "" : resp.Diagnostics[0].summary;
}

TEST(Configure, KeepsTheProviderDataAndIgnoresAWrongTypeAfterIt) {
  const auto data = std::make_shared<const ProviderData>(
      ProviderData{client::Client::New("key", {client::WithBaseURL("http://127.0.0.1:1")})});

  auto unconfigured = NewDomainsDataSource();
  framework::ConfigureResponse resp;
  unconfigured->Configure({}, {}, resp);
  EXPECT_EQ(ReadDomainsFailure(*unconfigured), "Unconfigured Ruvo provider");

  auto configured = NewDomainsDataSource();
  configured->Configure({}, {data}, resp);
  configured->Configure({}, {std::string("later junk")}, resp);
  EXPECT_EQ(ReadDomainsFailure(*configured), "Unable to list Ruvo domains");
}

}  // namespace
}  // namespace ruvo::provider
