// The domain object that ruvo_domain, ruvo_domains and the ephemeral
// ruvo_domain show: its schema attributes, its model, and the mapping of the
// service's domain into it.
#pragma once

#include <tuple>

#include "framework/schema/schema.h"
#include "framework/values/model.h"
#include "framework/values/typed.h"
#include "internal/ruvoclient/client.h"

namespace ruvo::provider {

// The "ttl" and "updated_on" attributes, shared by the domain object and the
// records of ruvo_dns_records.
framework::Attribute ttlAttribute();
framework::Attribute updatedOnAttribute();

// The seventeen attributes of the domain object, built afresh per call.
framework::Attributes domainAttributes();

// One domain as the domain data sources show it (the nested object of
// domainAttributes()); every value is null or known.
struct DomainModel {
  framework::Int64Value ID;
  framework::StringValue Name;
  framework::StringValue UnicodeName;
  framework::StringValue Token;
  framework::StringValue State;
  framework::StringValue Group;
  framework::StringValue IPv4Address;
  framework::StringValue IPv6Address;
  framework::Int64Value TTL;
  framework::BoolValue IPv4;
  framework::BoolValue IPv6;
  framework::BoolValue IPv4WildcardAlias;
  framework::BoolValue IPv6WildcardAlias;
  framework::BoolValue AllowZoneTransfer;
  framework::BoolValue DNSSEC;
  framework::StringValue CreatedOn;
  framework::StringValue UpdatedOn;

  using M = DomainModel;
  static constexpr auto kFields = std::make_tuple(
      framework::Bind("id", &M::ID), framework::Bind("name", &M::Name),
      framework::Bind("unicode_name", &M::UnicodeName), framework::Bind("token", &M::Token),
      framework::Bind("state", &M::State), framework::Bind("group", &M::Group),
      framework::Bind("ipv4_address", &M::IPv4Address),
      framework::Bind("ipv6_address", &M::IPv6Address), framework::Bind("ttl", &M::TTL),
      framework::Bind("ipv4", &M::IPv4), framework::Bind("ipv6", &M::IPv6),
      framework::Bind("ipv4_wildcard_alias", &M::IPv4WildcardAlias),
      framework::Bind("ipv6_wildcard_alias", &M::IPv6WildcardAlias),
      framework::Bind("allow_zone_transfer", &M::AllowZoneTransfer),
      framework::Bind("dnssec", &M::DNSSEC), framework::Bind("created_on", &M::CreatedOn),
      framework::Bind("updated_on", &M::UpdatedOn));
};

DomainModel mapDomain(client::Domain domain);

}  // namespace ruvo::provider
