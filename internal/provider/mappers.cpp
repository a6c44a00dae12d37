/*
 * Turns client data into Terraform framework values: single texts, a typed model of a domain, and
 * a whole object value. domainObjectValue goes through the model first and then rebuilds it as an
 * object against the type table, so the table and the model must name the same attributes.
 */
#include "internal/provider/mappers.h"

#include <string>

namespace ruvo::provider {

framework::StringValue mapString(std::string_view text) {
  // Null tells Terraform that there is no value, which differs from a known empty string. A text
  // of blanks is not empty and is kept as it is.
  if (text.empty()) return framework::StringValue::Null();
  return framework::StringValue::Of(std::string(text));
}

namespace {

// Grouped by type and not in schema order: 2 numbers, 6 booleans and 9 strings, 17 names in all.
framework::AttributeTypes buildDomainObjectTypes() {
  using framework::Type;
  framework::AttributeTypes types;
  for (const char* name : {"id", "ttl"}) types.emplace(name, Type::Number());
  for (const char* name : {"ipv4", "ipv6", "ipv4_wildcard_alias", "ipv6_wildcard_alias",
                           "allow_zone_transfer", "dnssec"}) {
    types.emplace(name, Type::Bool());
  }
  for (const char* name : {"name", "unicode_name", "token", "state", "group", "ipv4_address",
                           "ipv6_address", "created_on", "updated_on"}) {
    types.emplace(name, Type::String());
  }
  return types;
}

// Built once and const from then on, so the reference that domainObjectTypes() returns stays valid
// while the program runs. A static initialiser in another file must not use it, as the order
// between files is not fixed.
const framework::AttributeTypes kDomainObjectTypes = buildDomainObjectTypes();

}  // namespace

const framework::AttributeTypes& domainObjectTypes() { return kDomainObjectTypes; }

domainModel mapDomain(client::Domain domain) {
  using framework::BoolValue;
  using framework::Int64Value;
  using framework::StringValue;
  return domainModel{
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

std::pair<framework::Value, framework::Diagnostics> domainObjectValue(
    const client::Domain& domain) {
  // The caller's domain is const, so this call copies it and only the copy is moved from.
  const domainModel model = mapDomain(domain);
  const framework::Value object =
      framework::ModelValue(model, framework::Type::Object(framework::Type::Attributes(
                                       domainObjectTypes().begin(), domainObjectTypes().end())));
  framework::AttributeValues values;
  const auto& types = object.type().attributes();
  // Names and values are paired by index, which holds only while Attributes() keeps the order of
  // the type's list.
  for (size_t i = 0; i < types.size(); ++i) values.emplace(types[i].first, object.Attributes()[i]);
  return framework::NewObjectValue(domainObjectTypes(), values);
}

}  // namespace ruvo::provider
