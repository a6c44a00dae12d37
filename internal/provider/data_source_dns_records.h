// The data source ruvo_dns_records: every record of a hostname's root
// domain, sorted by host name, type and ID.
#pragma once

#include <memory>
#include <vector>

#include "framework/data_source.h"
#include "internal/provider/configuration/provider_data.h"

namespace ruvo::provider {

struct DNSRecordStateItem {
  framework::Int64Value ID;
  framework::Int64Value DomainID;
  framework::StringValue DomainName;
  framework::StringValue NodeName;
  framework::StringValue Hostname;
  framework::StringValue RecordType;
  framework::Int64Value TTL;
  framework::BoolValue State;
  framework::StringValue Content;
  // Kept as text, not parsed into a time, so the service's own format survives.
  framework::StringValue UpdatedOn;
  framework::StringValue Group;
  framework::StringValue Host;

  using M = DNSRecordStateItem;
  // Pairs each attribute name with a member. The names must agree with the nested attributes in
  // dnsRecordsDataSource::Schema; a member left out here has no link to the schema.
  static constexpr auto kFields = std::make_tuple(
      framework::Bind("id", &M::ID), framework::Bind("domain_id", &M::DomainID),
      framework::Bind("domain_name", &M::DomainName), framework::Bind("node_name", &M::NodeName),
      framework::Bind("hostname", &M::Hostname), framework::Bind("record_type", &M::RecordType),
      framework::Bind("ttl", &M::TTL), framework::Bind("state", &M::State),
      framework::Bind("content", &M::Content), framework::Bind("updated_on", &M::UpdatedOn),
      framework::Bind("group", &M::Group), framework::Bind("host", &M::Host));
};

struct DNSRecordsDataSourceModel {
  framework::StringValue Hostname;
  framework::Int64Value DomainID;
  framework::StringValue DomainName;
  std::vector<DNSRecordStateItem> Records;

  using M = DNSRecordsDataSourceModel;
  static constexpr auto kFields = std::make_tuple(
      framework::Bind("hostname", &M::Hostname), framework::Bind("domain_id", &M::DomainID),
      framework::Bind("domain_name", &M::DomainName), framework::Bind("records", &M::Records));
};

// Ascending by host name, then record type (byte order), then ID.
void sortDNSRecords(std::vector<client::DNSRecord>& records);

// The record as the data source lists it: its texts as the service reports
// them, its content in the form ruvo_dns_record keeps in state.
DNSRecordStateItem mapDNSRecordItem(const client::DNSRecord& record);

class DNSRecordsDataSource : public ConfiguredDataSource {
 public:
  void Metadata(framework::Context ctx, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override;
  void Schema(framework::Context ctx, framework::SchemaResponse& resp) override;
  void Read(framework::Context ctx, const framework::datasource::ReadRequest& req,
            framework::datasource::ReadResponse& resp) override;
};

// Makes a new instance per call, owned by the caller.
std::unique_ptr<framework::DataSource> NewDNSRecordsDataSource();

}  // namespace ruvo::provider
