/*
 * Defines how a Ruvo domain looks to Terraform, once as schema attributes and once as values.
 * domainAttributes() builds the list that the data sources nest and the ephemeral resource spreads
 * over its top level, while mapDomain turns a client domain into the model whose kFields carry the
 * same names. A field added to one side therefore has to be added to the other, with a matching
 * type.
 */
#include "internal/provider/domain/domain_object.h"

#include "internal/provider/string_value.h"

namespace ruvo::provider {

framework::Attribute ttlAttribute() {
  return {.kind = framework::AttributeKind::Int64,
          .computed = true,
          .description = "DNS TTL in seconds."};
}

framework::Attribute updatedOnAttribute() {
  return {.kind = framework::AttributeKind::String,
          .computed = true,
          .description = "Last update timestamp as returned by Ruvo."};
}

framework::Attributes domainAttributes() {
  using framework::Attribute;
  using framework::AttributeKind;
  // Computed means that the value comes from the provider and not from the configuration.
  auto computed = [](AttributeKind kind, const char* description) {
    return Attribute{.kind = kind, .computed = true, .description = description};
  };
  // Built apart from the list so that it can be marked sensitive, which makes Terraform mask it in
  // its output. The flag reaches each schema that uses this list.
  Attribute token = computed(AttributeKind::String, "Ruvo domain token.");
  token.sensitive = true;
  return {
      {"id", computed(AttributeKind::Int64, "Ruvo domain ID.")},
      {"name", computed(AttributeKind::String, "Primary domain name.")},
      {"unicode_name", computed(AttributeKind::String, "Unicode representation of the domain.")},
      {"token", token},
      {"state", computed(AttributeKind::String, "Ruvo domain state.")},
      {"group", computed(AttributeKind::String, "Ruvo domain group.")},
      {"ipv4_address", computed(AttributeKind::String, "Configured IPv4 address, if any.")},
      {"ipv6_address", computed(AttributeKind::String, "Configured IPv6 address, if any.")},
      {"ttl", ttlAttribute()},
      {"ipv4", computed(AttributeKind::Bool, "Whether IPv4 support is enabled.")},
      {"ipv6", computed(AttributeKind::Bool, "Whether IPv6 support is enabled.")},
      {"ipv4_wildcard_alias",
       computed(AttributeKind::Bool, "Whether IPv4 wildcard alias is enabled.")},
      {"ipv6_wildcard_alias",
       computed(AttributeKind::Bool, "Whether IPv6 wildcard alias is enabled.")},
      {"allow_zone_transfer", computed(AttributeKind::Bool, "Whether zone transfer is allowed.")},
      {"dnssec", computed(AttributeKind::Bool, "Whether DNSSEC is enabled.")},
      {"created_on", computed(AttributeKind::String, "Creation timestamp as returned by Ruvo.")},
      {"updated_on", updatedOnAttribute()},
  };
}

// Takes its argument by value so that strings can be moved out of it; a caller that is done with
// its domain passes std::move and saves the copies. The addresses and timestamps go through
// mapString, which makes an empty text null, while the other strings keep it: an empty IPv4Address
// becomes null, an empty Group stays a known empty string. Numbers and flags are always known, so
// a TTL of 0 shows as 0 and not as null.
DomainModel mapDomain(client::Domain domain) {
  using framework::BoolValue;
  using framework::Int64Value;
  using framework::StringValue;
  return DomainModel{
      .ID = Int64Value::Of(domain.ID),
      .Name = StringValue::Of(std::move(domain.Name)),
      .UnicodeName = StringValue::Of(std::move(domain.UnicodeName)),
      .Token = StringValue::Of(std::move(domain.Token)),
      .State = StringValue::Of(std::move(domain.State)),
      .Group = StringValue::Of(std::move(domain.Group)),
      .IPv4Address = mapString(domain.IPv4Address),
      .IPv6Address = mapString(domain.IPv6Address),
      .TTL = Int64Value::Of(domain.TTL),
      .IPv4 = BoolValue::Of(domain.IPv4),
      .IPv6 = BoolValue::Of(domain.IPv6),
      .IPv4WildcardAlias = BoolValue::Of(domain.IPv4WildcardAlias),
      .IPv6WildcardAlias = BoolValue::Of(domain.IPv6WildcardAlias),
      .AllowZoneTransfer = BoolValue::Of(domain.AllowZoneTransfer),
      .DNSSEC = BoolValue::Of(domain.DNSSEC),
      .CreatedOn = mapString(domain.CreatedOn),
      .UpdatedOn = mapString(domain.UpdatedOn),
  };
}

}  // namespace ruvo::provider
