/*
 * Sets the provider up: it declares the configuration, checks it, builds the Ruvo client and lists
 * what the provider offers. Configure is the centre. It reads the model, settles the API key,
 * checks the base URL and then the client settings, and stops at the first of these that fails.
 * The outcome is one const ProviderData shared by data sources, resources and ephemeral resources.
 * While the key or the URL is unknown, it holds no client but the names of the unknown settings.
 */
#include "internal/provider/provider.h"

#include <cstdlib>

#include "internal/provider/configuration/client_log.h"
#include "internal/provider/configuration/client_settings.h"
#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/data_source_dns_records.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/domain/data_source_domain.h"
#include "internal/provider/domain/data_source_domains.h"
#include "internal/provider/ephemeral_resource_domain.h"
#include "internal/provider/functions/function_parse_record_id.h"
#include "internal/provider/functions/function_record_id.h"
#include "internal/provider/quote.h"
#include "internal/ruvoclient/base_url.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// The configured base URL, when there is one, must be an http or https URL
// to which request paths can be appended, without credentials of its own;
// plain http to another machine is allowed (a test setup, a private
// network) but warned about. False when it is refused. No message shows
// user information of the URL.
bool acceptBaseURL(const framework::StringValue& baseURL, framework::Diagnostics& diags) {
  const std::string_view url = baseURL.IsKnown() ? text::trimSpace(baseURL.Get()) : "";
  // Null, unknown and blank all count as no URL here and pass; Configure records an unknown one
  // later.
  if (url.empty()) return true;
  const framework::Path path = framework::Path::Root("base_url");
  // Messages quote this form and not url itself; a new message has to do the same.
  const std::string shown = quote(client::withoutUserInfo(url));
  const client::BaseURLExtra extra = client::extraPartOf(url);
  // Tested before checkBaseURL, so a URL with credentials gets this message whatever else is wrong
  // with it.
  if (extra == client::BaseURLExtra::UserInfo) {
    diags.AddAttributeError(
        path, "Invalid Ruvo base URL",
        "base_url " + shown +
            " holds a user name or password before its host. Ruvo takes the API key alone "
            "(api_key or RUVO_API_KEY), and credentials in a URL would be sent and shown with "
            "it: remove them from base_url.");
    return false;
  }
  const client::Result<client::BaseURLTransport> transport = client::checkBaseURL(url);
  if (!transport.ok()) {
    diags.AddAttributeError(path, "Invalid Ruvo base URL",
                            "base_url " + shown + " is not an http:// or https:// URL (" +
                                transport.error().Text() + "). Write it in full, for example \"" +
                                std::string(client::Client::kDefaultBaseURL) + "\".");
    return false;
  }
  // A path appended after "?x=1" would extend the query and not the path, and one after "#" would
  // fall into the fragment, which HTTP does not send. What is left here and is not a query is
  // reported as a fragment.
  if (extra != client::BaseURLExtra::None) {
    const bool query = extra == client::BaseURLExtra::Query;
    diags.AddAttributeError(
        path, "Invalid Ruvo base URL",
        "base_url " + shown + " is not a valid base URL: it has a " +
            (query ? "query (\"?...\")" : "fragment (\"#...\")") +
            ", and every request appends its path to the base URL. Remove it, for example \"" +
            std::string(client::Client::kDefaultBaseURL) + "\".");
    return false;
  }
  // This case adds a diagnostic and still returns true, so Configure goes on with the URL.
  if (transport.value() == client::BaseURLTransport::PlainRemote) {
    diags.Append(framework::Diagnostic{
        framework::Severity::Warning, "Unencrypted Ruvo base URL",
        "base_url " + shown +
            " uses plain http to a host other than this machine: the API key and every record "
            "travel unencrypted and can be read or changed on the way. Use https://.",
        path});
  }
  return true;
}

// Puts the client settings after the provider's own attributes. The list is a by-value parameter,
// so it can be extended and returned without touching the caller's.
framework::Attributes withClientSettings(framework::Attributes attributes) {
  for (framework::NamedAttribute& setting : clientSettingsAttributes()) {
    attributes.push_back(std::move(setting));
  }
  return attributes;
}

}  // namespace

void RuvoProvider::Metadata(framework::Context, framework::provider::MetadataResponse& resp) {
  resp.TypeName = "ruvo";
  resp.Version = version_;
}

void RuvoProvider::Schema(framework::Context, framework::SchemaResponse& resp) {
  using framework::Attribute;
  using framework::AttributeKind;
  resp.Schema = framework::Schema{
      .description = "Terraform provider for Ruvo DNS domains, records, and data sources.",
      .attributes = withClientSettings({
          {"api_key",
           Attribute{.kind = AttributeKind::String,
                     .optional = true,
                     .sensitive = true,
                     .description = "Ruvo API key. If omitted, the provider uses the RUVO_API_KEY "
                                    "environment variable."}},
          {"base_url",
           Attribute{.kind = AttributeKind::String,
                     .optional = true,
                     .description =
                         "Override Ruvo API base URL. Primarily intended for automated tests."}},
      })};
}

// Each early return leaves all three data fields of the response unset.
void RuvoProvider::Configure(framework::Context, const framework::provider::ConfigureRequest& req,
                             framework::provider::ConfigureResponse& resp) {
  RuvoProviderModel config;
  resp.Diagnostics.Append(req.Config.Get(config));
  if (resp.Diagnostics.HasError()) return;

  // An unknown key stands for the configured one that apply will bring; the
  // environment's key would be a guess.
  std::string apiKey;
  if (!config.APIKey.IsUnknown()) {
    const char* env = std::getenv("RUVO_API_KEY");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    apiKey = resolveAPIKey(config.APIKey, env != nullptr ? env : "");
    if (apiKey.empty()) {
      resp.Diagnostics.AddAttributeError(
          framework::Path::Root("api_key"), "Missing Ruvo API key",
          "Configure api_key in the provider block or set the RUVO_API_KEY environment variable.");
      return;
    }
  }
  if (!acceptBaseURL(config.BaseURL, resp.Diagnostics)) return;
  // Checked even while the key or the URL is unknown, so a bad setting does not have to wait until
  // those are settled.
  std::optional<std::vector<client::Option>> settings = clientSettingsOptions(
      {config.MaxRetries, config.RetryTimeout, config.RequestsPerSecond}, resp.Diagnostics);
  if (!settings) return;

  std::vector<std::string> unknown;
  // Pointers avoid copying the values, the key among them. With a known key and an unknown
  // base_url the list ends up as {"base_url"}.
  for (const auto& [name, value] :
       {std::pair{"api_key", &config.APIKey}, std::pair{"base_url", &config.BaseURL}}) {
    if (value->IsUnknown()) unknown.emplace_back(name);
  }
  // One unknown setting is enough to leave the client null, and the names go along to tell which.
  // std::move is only a cast here: the vector is emptied inside make_shared, after unknown.empty()
  // has been evaluated.
  auto shared = std::make_shared<const ProviderData>(
      unknown.empty() ? newRuvoClient(apiKey, config.BaseURL, std::move(*settings)) : nullptr,
      std::move(unknown));
  resp.DataSourceData = shared;
  resp.ResourceData = shared;
  resp.EphemeralResourceData = shared;
}

// The entries are factories, not instances. A new data source has to be added here before
// Terraform can use it.
std::vector<framework::DataSourceFactory> RuvoProvider::DataSources(framework::Context) {
  return {NewDomainsDataSource, NewDomainDataSource, NewDNSRecordsDataSource};
}

std::vector<framework::ResourceFactory> RuvoProvider::Resources(framework::Context) {
  return {NewDNSRecordResource};
}

std::vector<framework::EphemeralResourceFactory> RuvoProvider::EphemeralResources(
    framework::Context) {
  return {NewDomainEphemeralResource};
}

std::vector<framework::FunctionFactory> RuvoProvider::Functions(framework::Context) {
  return {NewRecordIDFunction, NewParseRecordIDFunction};
}

// The lambda owns the version string. As it is not mutable, each call copies the string, so the
// factory can be called repeatedly.
framework::ProviderFactory New(std::string version) {
  return [version = std::move(version)] { return std::make_unique<RuvoProvider>(version); };
}

// A known api_key wins even when blank: two spaces trim to an empty key, and Configure then
// reports it missing without trying the environment. Null falls back to envValue. An unknown value
// would do so too, which is why Configure skips the call for it.
std::string resolveAPIKey(const framework::StringValue& configValue, const std::string& envValue) {
  return std::string(text::trimSpace(configValue.IsKnown() ? configValue.Get() : envValue));
}

std::shared_ptr<const client::Client> newRuvoClient(const std::string& apiKey,
                                                    const framework::StringValue& baseURL,
                                                    std::vector<client::Option> settings) {
  const std::string_view url = baseURL.IsKnown() ? text::trimSpace(baseURL.Get()) : "";
  std::vector<client::Option> options = std::move(settings);
  // Trimmed as in acceptBaseURL, so the text used is the text that was checked. A blank or absent
  // URL adds no option.
  if (!url.empty()) options.push_back(client::WithBaseURL(std::string(url)));
  // Added last, and only when clientLogOption returns an option.
  if (auto logOption = clientLogOption(apiKey)) options.push_back(std::move(*logOption));
  return client::Client::New(apiKey, options);
}

}  // namespace ruvo::provider
