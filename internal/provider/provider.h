// The provider `ruvo`: its schema, its configuration into the provider data
// that its types share (configuration/provider_data.h), and the resource, data source and
// ephemeral resource types and the functions it offers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/provider.h"
#include "framework/values/typed.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

struct RuvoProviderModel {
  framework::StringValue APIKey;
  framework::StringValue BaseURL;
  framework::Int64Value MaxRetries;
  framework::Int64Value RetryTimeout;
  framework::Float64Value RequestsPerSecond;

  static constexpr auto kFields = std::make_tuple(
      framework::Bind("api_key", &RuvoProviderModel::APIKey),
      framework::Bind("base_url", &RuvoProviderModel::BaseURL),
      framework::Bind("max_retries", &RuvoProviderModel::MaxRetries),
      framework::Bind("retry_timeout", &RuvoProviderModel::RetryTimeout),
      framework::Bind("requests_per_second", &RuvoProviderModel::RequestsPerSecond));
};

class RuvoProvider : public framework::Provider {
 public:
  explicit RuvoProvider(std::string version) : version_(std::move(version)) {}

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
