/*
 * Implements a data source that lists the DNS records of the root domain a hostname belongs to.
 * Read resolves the configured hostname to a domain, fetches that domain's records through the
 * zone view, sorts them, maps each to its state item and stores the whole model. A failure to
 * resolve or to list ends the read with no state set. The only thing an instance keeps is the
 * provider data from its Configure step, which must come before Read.
 */
#include "internal/provider/data_source_dns_records.h"

#include <algorithm>
#include <tuple>

#include "internal/provider/config_hostname.h"
#include "internal/provider/diagnostics.h"
#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/domain/configured_domain.h"
#include "internal/provider/domain/domain_object.h"
#include "internal/provider/string_value.h"

namespace ruvo::provider {

void sortDNSRecords(std::vector<client::DNSRecord>& records) {
  // std::sort does not keep the order of equal elements, so the ID serves as the last key and
  // makes the result independent of the order the service answered in. For one host name, A with
  // ID 7 comes before A with ID 9, and both before TXT with ID 3.
  std::sort(
      records.begin(), records.end(), [](const client::DNSRecord& a, const client::DNSRecord& b) {
        return std::tie(a.Hostname, a.RecordType, a.ID) < std::tie(b.Hostname, b.RecordType, b.ID);
      });
}

DNSRecordStateItem mapDNSRecordItem(const client::DNSRecord& record) {
  using framework::BoolValue;
  using framework::Int64Value;
  // The designated initializers must stay in the order in which the struct declares its fields, or
  // this does not compile. Content is the one field that is reshaped by the record's type and
  // host; the other texts all go through mapString.
  return DNSRecordStateItem{
      .ID = Int64Value::Of(record.ID),
      .DomainID = Int64Value::Of(record.DomainID),
      .DomainName = mapString(record.DomainName),
      .NodeName = mapString(record.NodeName),
      .Hostname = mapString(record.Hostname),
      .RecordType = mapString(record.RecordType),
      .TTL = Int64Value::Of(record.TTL),
      .State = BoolValue::Of(record.State),
      // In the form ruvo_dns_record keeps, so that a record configured from
      // this list plans no change against the record itself.
      .Content = normalizeRecordContentForState(client::RecordType(record.RecordType),
                                                record.Content, false, record.Host),
      .UpdatedOn = mapString(record.UpdatedOn),
      .Group = mapString(record.Group),
      .Host = mapString(record.Host),
  };
}

// The instance starts without provider data; Configure supplies it later.
std::unique_ptr<framework::DataSource> NewDNSRecordsDataSource() {
  return std::make_unique<DNSRecordsDataSource>();
}

void DNSRecordsDataSource::Metadata(framework::Context, const framework::MetadataRequest& req,
                                    framework::MetadataResponse& resp) {
  // With the provider type name "ruvo" this gives "ruvo_dns_records".
  resp.TypeName = req.ProviderTypeName + "_dns_records";
}

void DNSRecordsDataSource::Schema(framework::Context, framework::SchemaResponse& resp) {
  using framework::Attribute;
  using framework::AttributeKind;
  // Computed and not optional, so a configuration cannot set these attributes; their values come
  // from Read.
  auto computed = [](AttributeKind kind, const char* description) {
    return Attribute{.kind = kind, .computed = true, .description = description};
  };
  // The attribute names and their nesting correspond to the names bound in kFields of
  // DNSRecordsDataSourceModel and DNSRecordStateItem. An attribute added, renamed or removed here
  // needs the same change there, and a new record field also needs a line in mapDNSRecordItem.
  resp.Schema = framework::Schema{
      .description = "Lists DNS records for the Ruvo root domain resolved from a hostname.",
      .attributes = {
          {"hostname", hostnameAttribute("Fully-qualified hostname under the target root domain.")},
          {"domain_id", computed(AttributeKind::Int64, "Ruvo domain ID resolved from hostname.")},
          {"domain_name",
           computed(AttributeKind::String, "Ruvo root domain name resolved from hostname.")},
          {"records",
           Attribute{.kind = AttributeKind::ListNested,
                     .computed = true,
                     .description = "Sorted DNS records for the resolved domain. Timestamps are "
                                    "returned as Ruvo provides them.",
                     .nested =
                         {
                             {"id", computed(AttributeKind::Int64, "Ruvo DNS record ID.")},
                             {"domain_id",
                              computed(AttributeKind::Int64, "Ruvo domain ID for this record.")},
                             {"domain_name",
                              computed(AttributeKind::String, "Domain name for this record.")},
                             {"node_name",
                              computed(AttributeKind::String, "Node/label portion of the record.")},
                             {"hostname", computed(AttributeKind::String,
                                                   "Fully-qualified hostname for the record.")},
                             {"record_type", computed(AttributeKind::String,
                                                      "DNS record type (A, CNAME, TXT, etc.).")},
                             {"ttl", ttlAttribute()},
                             {"state",
                              computed(AttributeKind::Bool, "Whether this DNS record is active.")},
                             {"content",
                              computed(AttributeKind::String,
                                       "Record content/value, in the form ruvo_dns_record "
                                       "keeps it: canonical addresses, CNAME targets without "
                                       "the final dot.")},
                             {"updated_on", updatedOnAttribute()},
                             {"group",
                              computed(AttributeKind::String, "Ruvo group value for this record.")},
                             {"host",
                              computed(AttributeKind::String, "Host field as returned by Ruvo.")},
                         }}},
      }};
}

void DNSRecordsDataSource::Read(framework::Context ctx,
                                const framework::datasource::ReadRequest& req,
                                framework::datasource::ReadResponse& resp) {
  // Combines the hostname from the configuration with the provider data, and yields the hostname,
  // its root domain and the data to go on with. An empty result stops here, before `data` is used
  // and before any records are requested.
  auto target = resolveConfiguredRootDomain(ctx, req.Config, clientProvider, resp.Diagnostics);
  if (!target) return;
  auto records = target->data->zones->RecordsNow(ctx, target->root.ID);
  // The error has to be ruled out before value() is used below.
  if (records.error()) {
    addServiceError(resp.Diagnostics, "Unable to list Ruvo DNS records", records.error());
    return;
  }
  // Sorted in place before mapping, while the keys are still plain strings and numbers. `records`
  // is a list attribute, where position matters: without a fixed order, the same records answered
  // in another sequence would look like a change to whatever refers to them.
  sortDNSRecords(records.value());

  // The domain's ID and name come from the resolved root domain and not from the records, so they
  // are filled in even when the domain has no records.
  DNSRecordsDataSourceModel state{
      .Hostname = framework::StringValue::Of(target->hostname),
      .DomainID = framework::Int64Value::Of(target->root.ID),
      .DomainName = framework::StringValue::Of(target->root.Name),
  };
  state.Records.reserve(records.value().size());
  for (const client::DNSRecord& record : records.value()) {
    state.Records.push_back(mapDNSRecordItem(record));
  }
  // Set reports its own diagnostics; appending them is what makes a failure to store the model
  // visible to the user.
  resp.Diagnostics.Append(resp.State.Set(state));
}

}  // namespace ruvo::provider
