#include "internal/provider/config_hostname.h"

#include "framework/schema/validators.h"
#include "internal/provider/punycode_hint.h"

namespace ruvo::provider {

// Labels may hold "_" (service and policy names such as _dmarc, _sip._tcp,
// s1._domainkey) everywhere but in the last one, and a wildcard record's
// name begins with "*" as a whole label. The last label is letters, or the
// Punycode form of a top-level domain outside ASCII ("xn--p1ai").
// One per process, shared by the schemas that check host names.
std::shared_ptr<const framework::Validator> hostnameValidator() {
  static const std::shared_ptr<const framework::Validator> validator =
      withPunycodeHint(framework::StringRegexMatches(
          R"(^(\*\.)?([a-zA-Z0-9_](?:[a-zA-Z0-9_-]{0,61}[a-zA-Z0-9_])?\.)+)"
          R"((?:[a-zA-Z]{2,}|[xX][nN]--[a-zA-Z0-9-]{0,58}[a-zA-Z0-9])$)",
          "must be a valid fully-qualified hostname"));
  return validator;
}

framework::Attribute hostnameAttribute(std::string description) {
  return framework::Attribute{
      .kind = framework::AttributeKind::String,
      .required = true,
      .description = std::move(description),
      .validators = {framework::StringLengthAtLeast(1), hostnameValidator()}};
}

std::optional<framework::StringValue> hostnameFromConfig(framework::Context,
                                                         const framework::Config& config,
                                                         framework::Diagnostics& diags,
                                                         std::string_view summary) {
  framework::StringValue hostname;
  const framework::Diagnostics read =
      config.GetAttribute(framework::Path::Root("hostname"), hostname);
  // Only the first error counts; warnings of the read are dropped.
  for (const framework::Diagnostic& d : read) {
    if (d.severity != framework::Severity::Error) continue;
    diags.Append(
        framework::Diagnostic{.severity = framework::Severity::Error,
                              .summary = std::string(summary),
                              .detail = "decode hostname from data source config: " + d.summary,
                              .path = d.path});
    return std::nullopt;
  }
  return hostname;
}

}  // namespace ruvo::provider
