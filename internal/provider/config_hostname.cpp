/*
 * Splits hostname handling into two shared steps: one builds the required attribute with its two
 * checks, the other reads the configured value and rewords the framework's first error. The reader
 * runs no validator itself and leaves null or unknown values to its caller;
 * resolveConfiguredRootDomain refuses both.
 */
#include "internal/provider/config_hostname.h"

#include "framework/schema/validators.h"
#include "internal/provider/data_source_domain.h"

namespace ruvo::provider {

framework::Attribute hostnameAttribute(std::string description) {
  return framework::Attribute{
      .kind = framework::AttributeKind::String,
      .required = true,
      .description = std::move(description),
      .validators = {framework::StringLengthAtLeast(1), hostnameValidator()}};
}

std::optional<framework::StringValue> hostnameFromConfig(framework::Context,
                                                         const framework::Config& config,
                                                         framework::Diagnostics& diags) {
  framework::StringValue hostname;
  const framework::Diagnostics read =
      config.GetAttribute(framework::Path::Root("hostname"), hostname);
  // Only the first error counts; warnings of the read are dropped.
  for (const framework::Diagnostic& d : read) {
    // A read that gives warnings alone runs through the loop without returning, so its value still
    // reaches the caller.
    if (d.severity != framework::Severity::Error) continue;
    diags.Append(
        framework::Diagnostic{.severity = framework::Severity::Error,
                              .summary = "Unable to parse data source configuration",
                              .detail = "decode hostname from data source config: " + d.summary,
                              .path = d.path});
    return std::nullopt;
  }
  return hostname;
}

}  // namespace ruvo::provider
