// The model of one ruvo_dns_record: its configuration, plan or state.
#pragma once

#include <tuple>

#include "framework/values/model.h"

namespace ruvo::provider {

struct DNSRecordResourceModel {
  framework::StringValue ID;
  framework::StringValue Hostname;
  framework::StringValue RecordType;
  framework::StringValue Content;
  framework::BoolValue Dynamic;
  framework::Int64Value TTL;
  framework::BoolValue Enabled;
  framework::StringValue Group;
  framework::StringValue Host;
  framework::StringValue NodeName;
  framework::Int64Value DomainID;
  framework::StringValue DomainName;
  framework::StringValue UpdatedOn;

  using M = DNSRecordResourceModel;
  static constexpr auto kFields = std::make_tuple(
      framework::Bind("id", &M::ID), framework::Bind("hostname", &M::Hostname),
      framework::Bind("record_type", &M::RecordType), framework::Bind("content", &M::Content),
      framework::Bind("dynamic", &M::Dynamic), framework::Bind("ttl", &M::TTL),
      framework::Bind("enabled", &M::Enabled), framework::Bind("group", &M::Group),
      framework::Bind("host", &M::Host), framework::Bind("node_name", &M::NodeName),
      framework::Bind("domain_id", &M::DomainID), framework::Bind("domain_name", &M::DomainName),
      framework::Bind("updated_on", &M::UpdatedOn));
};

}  // namespace ruvo::provider
