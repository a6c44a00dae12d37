#include "internal/provider/config_hostname.h"

#include "framework/schema/validators.h"
#include "internal/provider/data_source_domain.h"

namespace ruvo::provider {

framework::Attribute hostnameAttribute(std::string description) {
  return framework::Attribute{
      .kind = framework::AttributeKind::String,
      .required = true,
      .description = std::move(description),
      .validators = {framework::StringLengthAtLeast(1),
                     framework::StringRegexMatches(hostnameValidator().pattern(),
                                                   "must be a valid fully-qualified hostname")}};
}

client::Result<framework::StringValue> hostnameFromConfig(framework::Context,
                                                          const framework::Config& config) {
  framework::StringValue hostname;
  framework::Diagnostics diags = config.GetAttribute(framework::Path::Root("hostname"), hostname);
  for (const framework::Diagnostic& d : diags) {
    if (d.severity == framework::Severity::Error) {
      return {framework::StringValue::Null(),
              client::Error::New("decode hostname from data source config: " + d.summary)};
    }
  }
  return {hostname, {}};
}

}  // namespace ruvo::provider
