// The provider `ruvo`: its schema, its configuration into one shared service
// client, and the resource and data source types it offers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data_source.h"
#include "framework/ephemeral_resource.h"
#include "framework/provider.h"
#include "framework/values/typed.h"
#include "internal/provider/client_settings.h"
#include "internal/provider/record_creations.h"
#include "internal/provider/record_reader.h"
#include "internal/provider/root_domain_resolver.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// Handed by the provider's Configure to every resource, data source and
// ephemeral resource instance; shared by all of them for the life of the process. The client is
// immutable; `records`, `creations` and `rootDomains` keep what operations
// share, each thread-safe behind its own lock.
struct providerData {
  // A null `api` goes with the attributes that kept it from being built.
  explicit providerData(std::shared_ptr<const client::Client> api,
                        std::vector<std::string> unknownAttributes = {});

  std::shared_ptr<const client::Client> client;
  std::unique_ptr<const RecordReader> records;
  std::unique_ptr<RecordCreations> creations;
  std::unique_ptr<const RootDomainResolver> rootDomains;
  // The provider block's attributes whose values are not known until apply
  // (during a plan that creates what they come from). While there are any,
  // `client` is null: no request may go out with a guessed endpoint or key.
  std::vector<std::string> unknownAttributes;
};

struct ruvoProviderModel {
  framework::StringValue APIKey;
  framework::StringValue BaseURL;
  framework::Int64Value MaxRetries;
  framework::Int64Value RetryTimeout;
  framework::Int64Value RequestsPerSecond;

  static constexpr auto kFields = std::make_tuple(
      framework::Bind("api_key", &ruvoProviderModel::APIKey),
      framework::Bind("base_url", &ruvoProviderModel::BaseURL),
      framework::Bind("max_retries", &ruvoProviderModel::MaxRetries),
      framework::Bind("retry_timeout", &ruvoProviderModel::RetryTimeout),
      framework::Bind("requests_per_second", &ruvoProviderModel::RequestsPerSecond));
};

class ruvoProvider : public framework::Provider {
 public:
  explicit ruvoProvider(std::string version) : version_(std::move(version)) {}

  void Metadata(framework::Context ctx, framework::provider::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void Configure(framework::Context ctx, const framework::provider::ConfigureRequest& req,
                 framework::provider::ConfigureResponse& resp) override;
  std::vector<framework::DataSourceFactory> DataSources(framework::Context ctx) override;
  std::vector<framework::ResourceFactory> Resources(framework::Context ctx) override;
  std::vector<framework::EphemeralResourceFactory> EphemeralResources(
      framework::Context ctx) override;
  std::vector<framework::FunctionFactory> Functions(framework::Context ctx) override;

 private:
  const std::string version_;
};

// The Configure step shared by every resource and data source type: keeps
// the provider's data in `clientProvider`. No data (provider not configured
// yet) is no error; data of another type is one, with `wrongTypeSummary`.
void receiveProviderData(const framework::ConfigureRequest& req,
                         framework::ConfigureResponse& resp, const char* wrongTypeSummary,
                         std::shared_ptr<const providerData>& clientProvider);

// The service client of the provider data, or nullptr with an error added
// when the provider has not been configured or its configuration is not
// known yet (one error on each unknown attribute's path).
const client::Client* clientOf(const std::shared_ptr<const providerData>& clientProvider,
                               framework::Diagnostics& diags);

// Base of the data sources: keeps the provider data that Configure hands
// over, for Read to reach the service through.
class configuredDataSource : public framework::DataSource {
 public:
  void Configure(framework::Context ctx, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override;

 protected:
  std::shared_ptr<const providerData> clientProvider;
};

// Base of the ephemeral resources, as configuredDataSource is of the data
// sources.
class configuredEphemeralResource : public framework::EphemeralResource {
 public:
  void Configure(framework::Context ctx, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override;

 protected:
  std::shared_ptr<const providerData> clientProvider;
};

// The root domain that the service resolves for `hostname`, or nothing with
// the "Unable to resolve Ruvo domain from hostname" error added. The data
// sources ask the service each time; new records, many to an apply, ask the
// provider's shared RootDomainResolver.
std::optional<client::RootDomain> resolveRootDomain(framework::Context ctx,
                                                    const client::Client& api,
                                                    std::string_view hostname,
                                                    framework::Diagnostics& diags);
std::optional<client::RootDomain> resolveRootDomain(framework::Context ctx,
                                                    const providerData& data,
                                                    std::string_view hostname,
                                                    framework::Diagnostics& diags);

// The provider factory for a build's version text.
framework::ProviderFactory New(std::string version);

// The configured key when known, else the environment's; trimmed either way.
std::string resolveAPIKey(const framework::StringValue& configValue, const std::string& envValue);

// The client for the key and base URL, with the retry and pacing options
// of the provider's settings (client_settings.h) before its own.
std::shared_ptr<const client::Client> newRuvoClient(const std::string& apiKey,
                                                    const framework::StringValue& baseURL,
                                                    std::vector<client::Option> settings = {});

}  // namespace ruvo::provider
