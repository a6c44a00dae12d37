#include "internal/provider/dns_record/resource.h"

#include "framework/schema/plan_modifiers.h"
#include "framework/schema/validators.h"
#include "internal/provider/config_hostname.h"
#include "internal/provider/dns_record/consistency.h"
#include "internal/provider/dns_record/hostname_replaces.h"
#include "internal/provider/dns_record/rules.h"
#include "internal/provider/quote.h"

namespace ruvo::provider {

std::unique_ptr<framework::Resource> NewDNSRecordResource() {
  return std::make_unique<DNSRecordResource>();
}

void DNSRecordResource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                 framework::MetadataResponse& resp) {
  resp.TypeName = req.ProviderTypeName + "_dns_record";
}

void DNSRecordResource::Schema(framework::Context, framework::SchemaResponse& resp) {
  using framework::Attribute;
  using framework::AttributeKind;
  // Values an update never changes unless the configuration says so: the
  // plan keeps the prior ones instead of "known after apply".
  const auto keepState = framework::UseStateForUnknown();
  auto computedString = [&](const char* description) {
    return Attribute{.kind = AttributeKind::String,
                     .computed = true,
                     .description = description,
                     .planModifiers = {keepState}};
  };
  auto optionalComputed = [&](AttributeKind kind, const char* description) {
    return Attribute{.kind = kind,
                     .optional = true,
                     .computed = true,
                     .description = description,
                     .planModifiers = {keepState}};
  };
  Attribute ttl = optionalComputed(AttributeKind::Int64, "DNS TTL in seconds.");
  ttl.validators = {framework::Int64AtLeast(0)};
  Attribute hostname = hostnameAttribute("Fully-qualified hostname under the target root domain.");
  hostname.planModifiers = {hostnameChangeReplaces()};
  Attribute enabled =
      optionalComputed(AttributeKind::Bool, "Whether this DNS record is enabled/active.");
  enabled.defaultValue = framework::StaticBool(true);

  resp.Schema = framework::Schema{
      .description = "Manages a Ruvo DNS record for the root domain resolved from hostname.",
      .attributes = {
          {"id", computedString("Resource identifier in domain_id/record_id format.")},
          {"hostname", hostname},
          {"record_type", Attribute{.kind = AttributeKind::String,
                                    .required = true,
                                    .description = "DNS record type (A, AAAA, CNAME, TXT, etc.).",
                                    .validators = {framework::StringLengthAtLeast(1)}}},
          {"content", optionalComputed(AttributeKind::String,
                                       "Record content/value for static records. Omit for A/AAAA "
                                       "dynamic intent.")},
          {"dynamic", optionalComputed(AttributeKind::Bool,
                                       "Whether A/AAAA should use Ruvo dynamic IP semantics. "
                                       "Defaults to true when content is omitted for A/AAAA.")},
          {"ttl", ttl},
          {"enabled", enabled},
          {"group", optionalComputed(AttributeKind::String, "Ruvo group value for this record.")},
          {"host",
           optionalComputed(AttributeKind::String, "Host field for supported Ruvo record types.")},
          {"node_name",
           optionalComputed(AttributeKind::String, "Node/label portion of the record.")},
          {"domain_id", Attribute{.kind = AttributeKind::Int64,
                                  .computed = true,
                                  .description = "Ruvo domain ID resolved from hostname.",
                                  .planModifiers = {keepState}}},
          {"domain_name", computedString("Ruvo root domain name resolved from hostname.")},
          {"updated_on", Attribute{.kind = AttributeKind::String,
                                   .computed = true,
                                   .description = "Last update timestamp as returned by Ruvo."}},
      }};
}

std::optional<DNSRecordResource::StoredRecord> DNSRecordResource::storedRecord(
    const DNSRecordResourceModel& prior, framework::Diagnostics& diags) const {
  if (reachableProviderData(clientProvider, diags) == nullptr) return std::nullopt;
  const std::optional<DNSRecordID> id =
      parseDNSRecordID(prior.ID.Get(), "Invalid resource ID", diags);
  if (!id) return std::nullopt;
  return StoredRecord{*id, prior.Hostname.Get()};
}

client::Error DNSRecordResource::StoredRecord::About(const client::Error& err) const {
  std::string subject = "record ID " + formatDNSRecordID(id);
  if (!hostname.empty()) subject += ", hostname " + quote(hostname);
  return client::Error::Wrap(subject + ": ", err);
}

void DNSRecordResource::ValidateConfig(framework::Context,
                                       const framework::ValidateConfigRequest& req,
                                       framework::ValidateConfigResponse& resp) {
  DNSRecordResourceModel config;
  resp.Diagnostics.Append(req.Config.Get(config));
  if (resp.Diagnostics.HasError()) return;
  checkNodeNameMatchesHostname(config, std::nullopt, resp.Diagnostics);
  checkCNAMEHostMatchesContent(config, resp.Diagnostics);

  // The content and TTL rules run at plan (ModifyPlan), where the values the
  // record already holds are known.
  const std::optional<client::RecordType> recordType = knownRecordType(config.RecordType);
  if (recordType) {
    resolveDynamicIntent(*recordType, config.Content, config.Dynamic, resp.Diagnostics);
  }
}

}  // namespace ruvo::provider
