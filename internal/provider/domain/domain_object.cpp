#include "internal/provider/domain/domain_object.h"

#include <string>

namespace ruvo::provider {

framework::StringValue mapString(std::string_view text) {
  if (text.empty()) return framework::StringValue::Null();
  return framework::StringValue::Of(std::string(text));
}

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

}  // namespace ruvo::provider
