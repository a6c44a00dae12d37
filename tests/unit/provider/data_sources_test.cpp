// The data sources ruvo_domain and ruvo_domains (domain/) and
// ruvo_dns_records: their schemas, models and mappings, and the hostname
// lookup they share (domain/configured_domain.h). One file, since most
// cases run over every data source.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "internal/provider/configuration/provider_data.h"
#include "internal/provider/data_source_dns_records.h"
#include "internal/provider/domain/data_source_domain.h"
#include "internal/provider/domain/data_source_domains.h"
#include "internal/provider/domain/domain_object.h"
#include "tests/unit/values/typed_value_printer.h"

namespace ruvo::provider {
namespace {

using framework::AttributeKind;
using framework::BoolValue;
using framework::Int64Value;
using framework::StringValue;
using framework::Value;

// The expected names in schema order. They are compared as whole vectors, so a moved, missing or
// extra attribute fails the test just as a renamed one does. Both domain data sources are held to
// this one list, which keeps the single object and the list elements alike.
const std::vector<std::string> kDomainAttributeNames = {"id",
                                                        "name",
                                                        "unicode_name",
                                                        "token",
                                                        "state",
                                                        "group",
                                                        "ipv4_address",
                                                        "ipv6_address",
                                                        "ttl",
                                                        "ipv4",
                                                        "ipv6",
                                                        "ipv4_wildcard_alias",
                                                        "ipv6_wildcard_alias",
                                                        "allow_zone_transfer",
                                                        "dnssec",
                                                        "created_on",
                                                        "updated_on"};

// Keeps the iteration order of the attributes, so callers check the order as well as the set of
// names.
std::vector<std::string> Names(const framework::Attributes& attributes) {
  std::vector<std::string> names;
  for (const auto& [name, attribute] : attributes) names.push_back(name);
  return names;
}

// Asks for the schema without calling Configure first, so a data source has to describe itself
// before it has any provider data. The data source is gone after the call, and the schema returned
// must stand on its own.
framework::Schema SchemaOf(std::unique_ptr<framework::DataSource> dataSource) {
  framework::SchemaResponse resp;
  dataSource->Schema({}, resp);
  return resp.Schema;
}

// Every nested attribute is computed only; `sensitive` names the ones that
// must also be hidden.
void ExpectComputedOnly(const framework::Attributes& attributes,
                        const std::vector<std::string>& sensitive) {
  for (const auto& [name, attribute] : attributes) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(attribute.computed);
    EXPECT_FALSE(attribute.required);
    EXPECT_FALSE(attribute.optional);
    EXPECT_TRUE(attribute.validators.empty());
    EXPECT_EQ(attribute.defaultValue, nullptr);
    // Compared in both directions: a listed attribute that is shown fails, and so does an unlisted
    // one that is hidden.
    EXPECT_EQ(attribute.sensitive,
              std::find(sensitive.begin(), sensitive.end(), name) != sensitive.end());
  }
}

TEST(DomainDataSourceSchemas, ShowTheSeventeenDomainAttributesWithTheTokenHidden) {
  const framework::Schema domain = SchemaOf(NewDomainDataSource());
  EXPECT_EQ(Names(domain.attributes), (std::vector<std::string>{"hostname", "domain"}));
  const framework::Attribute* object = domain.Find("domain");
  // An ASSERT, because the pointer is dereferenced from here on and Find gives null for a missing
  // name.
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->kind, AttributeKind::SingleNested);
  EXPECT_TRUE(object->computed);
  EXPECT_FALSE(object->optional);
  // The nested names must equal the shared list, and the token is the one attribute among them
  // that must be marked sensitive.
  EXPECT_EQ(Names(object->nested), kDomainAttributeNames);
  ExpectComputedOnly(object->nested, {"token"});

  const framework::Schema domains = SchemaOf(NewDomainsDataSource());
  // This data source takes no hostname: its one attribute is the computed list, so there is
  // nothing to configure.
  EXPECT_EQ(Names(domains.attributes), std::vector<std::string>{"domains"});
  const framework::Attribute* list = domains.Find("domains");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, AttributeKind::ListNested);
  EXPECT_TRUE(list->computed);
  EXPECT_FALSE(list->optional);
  EXPECT_EQ(Names(list->nested), kDomainAttributeNames);
  ExpectComputedOnly(list->nested, {"token"});
}

TEST(DNSRecordsDataSourceSchema, ListsRecordsWithTwelveComputedAttributes) {
  const framework::Schema schema = SchemaOf(NewDNSRecordsDataSource());
  EXPECT_EQ(Names(schema.attributes),
            (std::vector<std::string>{"hostname", "domain_id", "domain_name", "records"}));
  // The zone's id and name are computed at the top level too, beside the copies that each record
  // carries.
  EXPECT_EQ(schema.Find("domain_id")->kind, AttributeKind::Int64);
  EXPECT_TRUE(schema.Find("domain_id")->computed);
  EXPECT_EQ(schema.Find("domain_name")->kind, AttributeKind::String);
  EXPECT_TRUE(schema.Find("domain_name")->computed);

  const framework::Attribute* records = schema.Find("records");
  EXPECT_EQ(records->kind, AttributeKind::ListNested);
  EXPECT_TRUE(records->computed);
  EXPECT_EQ(Names(records->nested),
            (std::vector<std::string>{"id", "domain_id", "domain_name", "node_name", "hostname",
                                      "record_type", "ttl", "state", "content", "updated_on",
                                      "group", "host"}));
  // The empty list means that no record attribute may be marked sensitive.
  ExpectComputedOnly(records->nested, {});
  // The checks above cover names and flags but not value types. Here the ids and the ttl must be
  // numbers and the state a bool, while updated_on stays a plain string.
  EXPECT_EQ(framework::ObjectTypeOf(records->nested),
            framework::Type::Object({{"id", framework::Type::Number()},
                                     {"domain_id", framework::Type::Number()},
                                     {"domain_name", framework::Type::String()},
                                     {"node_name", framework::Type::String()},
                                     {"hostname", framework::Type::String()},
                                     {"record_type", framework::Type::String()},
                                     {"ttl", framework::Type::Number()},
                                     {"state", framework::Type::Bool()},
                                     {"content", framework::Type::String()},
                                     {"updated_on", framework::Type::String()},
                                     {"group", framework::Type::String()},
                                     {"host", framework::Type::String()}}));
}

TEST(MapDomain, KeepsTextsAndLeavesOnlyAddressesAndTimestampsNull) {
  client::Domain sparse;  // what a domain without optional members decodes to
  sparse.ID = 7;
  sparse.Name = "zone.test";
  const DomainModel m = mapDomain(sparse);
  EXPECT_EQ(m.ID, Int64Value::Of(7));
  EXPECT_EQ(m.Name, StringValue::Of("zone.test"));
  // These four texts stay known when empty, so a domain without a group shows "" rather than null.
  for (const StringValue* text : {&m.UnicodeName, &m.Token, &m.State, &m.Group}) {
    EXPECT_EQ(*text, StringValue::Of(""));
  }
  // For addresses and timestamps an empty text means there is no value, so it becomes null. Moving
  // a field between these two loops changes what a configuration sees for it.
  for (const StringValue* text : {&m.IPv4Address, &m.IPv6Address, &m.CreatedOn, &m.UpdatedOn}) {
    EXPECT_EQ(*text, StringValue::Null());
  }
  EXPECT_EQ(m.TTL, Int64Value::Of(0));
  for (const BoolValue* flag : {&m.IPv4, &m.IPv6, &m.IPv4WildcardAlias, &m.IPv6WildcardAlias,
                                &m.AllowZoneTransfer, &m.DNSSEC}) {
    EXPECT_EQ(*flag, BoolValue::Of(false));
  }

  // Chosen to catch any tidying on the way: an id of 0, a name in mixed case, a token with blanks
  // around it and an address that is only a blank. All of them must come through unchanged, since
  // only an empty address or timestamp turns into null.
  client::Domain full{.ID = 0,
                      .Name = "Zone.Test",
                      .UnicodeName = "zöne.test",
                      .Token = " tok ",
                      .State = "active",
                      .Group = "g",
                      .IPv4Address = " ",
                      .IPv6Address = "2001:db8::1",
                      .TTL = 300,
                      .IPv4 = true,
                      .IPv6 = false,
                      .IPv4WildcardAlias = true,
                      .IPv6WildcardAlias = false,
                      .AllowZoneTransfer = true,
                      .DNSSEC = true,
                      .CreatedOn = "2024-01-01 10:00:00",
                      .UpdatedOn = "2024-02-01"};
  const DomainModel f = mapDomain(full);
  EXPECT_EQ(f.ID, Int64Value::Of(0));
  EXPECT_EQ(f.Name, StringValue::Of("Zone.Test"));
  EXPECT_EQ(f.UnicodeName, StringValue::Of("zöne.test"));
  EXPECT_EQ(f.Token, StringValue::Of(" tok "));
  EXPECT_EQ(f.IPv4Address, StringValue::Of(" ")) << "a blank address stays known";
  EXPECT_EQ(f.IPv6Address, StringValue::Of("2001:db8::1"));
  EXPECT_EQ(f.TTL, Int64Value::Of(300));
  EXPECT_EQ(f.IPv4, BoolValue::Of(true));
  EXPECT_EQ(f.IPv6WildcardAlias, BoolValue::Of(false));
  EXPECT_EQ(f.DNSSEC, BoolValue::Of(true));
  EXPECT_EQ(f.CreatedOn, StringValue::Of("2024-01-01 10:00:00"));
  EXPECT_EQ(f.UpdatedOn, StringValue::Of("2024-02-01"));
}

TEST(DomainObject, IsTheDomainModelWrittenAlongTheSchemaAttributes) {
  client::Domain domain;
  domain.ID = 42;
  domain.Name = "zone.test";
  domain.IPv6 = true;
  framework::Diagnostics diags;
  // ModelValue writes the model along the object type built from domainAttributes, so the model's
  // fields and the schema have to agree before any value comes out.
  const std::optional<Value> object =
      framework::ModelValue(mapDomain(domain), framework::ObjectTypeOf(domainAttributes()), diags);
  EXPECT_TRUE(diags.empty());
  ASSERT_TRUE(object.has_value());
  ASSERT_TRUE(object->IsKnown());
  EXPECT_EQ(object->Attributes().size(), 17u);
  // Integer fields such as the id and the ttl arrive as Number values.
  EXPECT_EQ(*object->Attribute("id"), Value::Number(42));
  EXPECT_EQ(*object->Attribute("name"), Value::String("zone.test"));
  EXPECT_EQ(*object->Attribute("group"), Value::String(""));
  // A null keeps the type of its attribute, so the expected value is a null string and not an
  // untyped null.
  EXPECT_EQ(*object->Attribute("ipv4_address"), Value::Null(framework::Type::String()));
  EXPECT_EQ(*object->Attribute("created_on"), Value::Null(framework::Type::String()));
  EXPECT_EQ(*object->Attribute("ipv6"), Value::Bool(true));
  EXPECT_EQ(*object->Attribute("dnssec"), Value::Bool(false));
  EXPECT_EQ(*object->Attribute("ttl"), Value::Number(0));
}

// Each data source's state model binds exactly its schema's attributes,
// nested ones included, so that its state can be written.
TEST(DataSourceModels, FitTheirSchemas) {
  // Builds the state value for a model against the full object type of its data source. A mismatch
  // shows up as an empty result or a diagnostic, and both are checked.
  auto fits = [](const auto& model, std::unique_ptr<framework::DataSource> dataSource) {
    framework::Diagnostics diags;
    const std::optional<Value> state =
        framework::ModelValue(model, SchemaOf(std::move(dataSource)).ObjectType(), diags);
    // The first diagnostic is read only when there is one, since the message is evaluated only on
    // failure but must not index an empty list.
    EXPECT_TRUE(diags.empty()) << (diags.empty() ? "" : diags[0].detail);
    return state.has_value();
  };
  EXPECT_TRUE(fits(DomainDataSourceModel{StringValue::Of("www.zone.test"), mapDomain({})},
                   NewDomainDataSource()));
  // Two elements, so that the nested model is also written as part of a list with more than one
  // entry.
  EXPECT_TRUE(fits(DomainsDataSourceModel{{mapDomain({}), mapDomain({})}}, NewDomainsDataSource()));
  EXPECT_TRUE(fits(DNSRecordsDataSourceModel{.Hostname = StringValue::Of("www.zone.test"),
                                             .DomainID = Int64Value::Of(1),
                                             .DomainName = StringValue::Of("zone.test"),
                                             .Records = {mapDNSRecordItem({})}},
                   NewDNSRecordsDataSource()));
}

// The expected order follows from unsigned bytes: "B" (0x42) comes before "a" (0x61), "a.tes"
// before "a.test" because it is a prefix of it, and 0xC3 after every ASCII letter. Compared as
// signed chars, 0xC3 would be negative and sort first.
TEST(SortDomains, ByNameInByteOrderThenByID) {
  std::vector<client::Domain> domains = {
      {.ID = 9, .Name = "same.test"},     {.ID = 1, .Name = "b.test"},
      {.ID = 3, .Name = "same.test"},     {.ID = 2, .Name = "B.test"},
      {.ID = 5, .Name = "a.test"},        {.ID = 4, .Name = "a.tes"},
      {.ID = 6, .Name = "\xc3\xa4.test"},
  };
  sortDomains(domains);
  // The id goes along with the name, since the two same.test entries could not be told apart
  // otherwise. They are entered as 9 then 3 and must come out as 3 then 9, which a sort by name
  // alone would not ensure.
  std::vector<std::pair<std::string, int64_t>> order;
  for (const auto& d : domains) order.emplace_back(d.Name, d.ID);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, int64_t>>{{"B.test", 2},
                                                                 {"a.tes", 4},
                                                                 {"a.test", 5},
                                                                 {"b.test", 1},
                                                                 {"same.test", 3},
                                                                 {"same.test", 9},
                                                                 {"\xc3\xa4.test", 6}}));
}

TEST(SortDNSRecords, ByHostnameThenTypeInByteOrderThenID) {
  // Traced by key: the empty hostname (9) comes first, then mail (7). Within www the types run A
  // (6), AAAA (5), CNAME (4), TXT (3 and 8, by id) and txt (2), as lower case sorts after upper
  // case. Then come z (1) and the non-ASCII name (10).
  std::vector<client::DNSRecord> records = {
      {.ID = 1, .Hostname = "z.zone.test", .RecordType = "A"},
      {.ID = 8, .Hostname = "www.zone.test", .RecordType = "TXT"},
      {.ID = 2, .Hostname = "www.zone.test", .RecordType = "txt"},
      {.ID = 3, .Hostname = "www.zone.test", .RecordType = "TXT"},
      {.ID = 4, .Hostname = "www.zone.test", .RecordType = "CNAME"},
      {.ID = 5, .Hostname = "www.zone.test", .RecordType = "AAAA"},
      {.ID = 6, .Hostname = "www.zone.test", .RecordType = "A"},
      {.ID = 7, .Hostname = "mail.zone.test", .RecordType = "MX"},
      {.ID = 9, .Hostname = "", .RecordType = "A"},
      {.ID = 10, .Hostname = "\xc3\xa4.zone.test", .RecordType = "A"},
  };
  sortDNSRecords(records);
  std::vector<int64_t> ids;
  for (const auto& r : records) ids.push_back(r.ID);
  EXPECT_EQ(ids, (std::vector<int64_t>{9, 7, 6, 5, 4, 3, 8, 2, 1, 10}))
      << "non-ASCII bytes sort after every ASCII letter";
}

TEST(MapDNSRecordItem, EmptyTextsAreNullNumbersAndStateAlwaysKnown) {
  const DNSRecordStateItem sparse = mapDNSRecordItem(client::DNSRecord{});
  EXPECT_EQ(sparse.ID, Int64Value::Of(0));
  EXPECT_EQ(sparse.DomainID, Int64Value::Of(0));
  EXPECT_EQ(sparse.TTL, Int64Value::Of(0));
  EXPECT_EQ(sparse.State, BoolValue::Of(false));
  // Unlike mapDomain, which keeps an empty group as "", a record turns each of its empty texts
  // into null, the group included.
  for (const StringValue* text :
       {&sparse.DomainName, &sparse.NodeName, &sparse.Hostname, &sparse.RecordType, &sparse.Content,
        &sparse.UpdatedOn, &sparse.Group, &sparse.Host}) {
    EXPECT_EQ(*text, StringValue::Null());
  }

  // The content " target. " loses its blanks and its final dot, although the type is written in
  // lower case, so the CNAME rule must ignore case. The type itself, the host with its dot and the
  // blank group pass through untouched: outside the content, only an empty text becomes null.
  const DNSRecordStateItem full = mapDNSRecordItem(client::DNSRecord{.ID = 11,
                                                                     .DomainID = 4,
                                                                     .DomainName = "zone.test",
                                                                     .NodeName = "www",
                                                                     .Hostname = "www.zone.test",
                                                                     .RecordType = "cname",
                                                                     .State = true,
                                                                     .TTL = 60,
                                                                     .Content = " target. ",
                                                                     .UpdatedOn = "u",
                                                                     .Group = " ",
                                                                     .Host = "target."});
  EXPECT_EQ(full.ID, Int64Value::Of(11));
  EXPECT_EQ(full.DomainID, Int64Value::Of(4));
  EXPECT_EQ(full.DomainName, StringValue::Of("zone.test"));
  EXPECT_EQ(full.NodeName, StringValue::Of("www"));
  EXPECT_EQ(full.Hostname, StringValue::Of("www.zone.test"));
  EXPECT_EQ(full.RecordType, StringValue::Of("cname")) << "shown as the service reports it";
  EXPECT_EQ(full.State, BoolValue::Of(true));
  EXPECT_EQ(full.TTL, Int64Value::Of(60));
  EXPECT_EQ(full.Content, StringValue::Of("target")) << "the CNAME target as the resource keeps it";
  EXPECT_EQ(full.UpdatedOn, StringValue::Of("u"));
  EXPECT_EQ(full.Group, StringValue::Of(" "));
  EXPECT_EQ(full.Host, StringValue::Of("target."));
}

// A configuration fed from the data source must plan no change against the
// records it lists, so content comes in the form resource state keeps.
TEST(MapDNSRecordItem, ContentTakesTheFormTheResourceKeeps) {
  struct Case {
    const char* type;
    const char* content;
    const char* host;
    StringValue want;
  };
  // Each type has its own form. An IPv6 address is shortened and put in lower case, an address
  // loses its surrounding blanks, and a CNAME loses its final dot while an MX target keeps it. One
  // pair of outer parentheses is taken off a TXT, but quoted strings stay as they are. Content
  // that is blank throughout ends as null, not as "".
  const Case cases[] = {
      {"AAAA", "2001:0DB8:0:0:0:0:0:0010", "", StringValue::Of("2001:db8::10")},
      {"A", " 192.0.2.10 ", "", StringValue::Of("192.0.2.10")},
      {"CNAME", "www.zone.test.", "www.zone.test.", StringValue::Of("www.zone.test")},
      {"TXT", "(v=spf1 -all)", "", StringValue::Of("v=spf1 -all")},
      {"TXT", "\"a;b\" \"c\"", "", StringValue::Of("\"a;b\" \"c\"")},
      {"MX", "10 mail.zone.test.", "", StringValue::Of("10 mail.zone.test.")},
      {"TXT", " ", "", StringValue::Null()},
  };
  for (const Case& c : cases) {
    // The members left out keep their defaults, so the outcome rests on type, content and host
    // alone.
    const DNSRecordStateItem item = mapDNSRecordItem(
        client::DNSRecord{.RecordType = c.type, .Content = c.content, .Host = c.host});
    EXPECT_EQ(item.Content, c.want) << c.type << " " << c.content;
  }
}

// The configuration of a data source with `hostname` and every other
// attribute null.
framework::Config ConfigWithHostname(framework::DataSource& dataSource, const Value& hostname) {
  // The object type comes from the data source's own schema, so the same helper serves data
  // sources with different attributes.
  framework::SchemaResponse schema;
  dataSource.Schema({}, schema);
  const framework::Type type = schema.Schema.ObjectType();
  std::vector<Value> attributes;
  // Object takes the values by position, so they are collected in the order in which the type
  // gives its attributes. Each null carries its own attribute's type.
  for (const auto& [name, attributeType] : type.attributes()) {
    attributes.push_back(name == "hostname" ? hostname : Value::Null(attributeType));
  }
  return framework::Config(Value::Object(type, std::move(attributes)));
}

// Reads that stop before any answer from the service: the state stays as
// the framework handed it over.
TEST(HostnameDataSourceRead, StopsOnAnUnusableHostnameOrUnreachableService) {
  // A closed local port: the connection is refused at once.
  const auto unreachable = std::make_shared<const ProviderData>(
      ProviderData{client::Client::New("key", {client::WithBaseURL("http://127.0.0.1:1")})});
  // One row per way to stop early. onHostname tells whether the diagnostic must point at the
  // hostname attribute, which holds when the configured value itself is to blame.
  struct Case {
    std::string name;
    Value hostname;
    bool configured;
    std::string summary;
    std::string detail;  // empty: not checked
    bool onHostname;
  };
  const std::vector<Case> cases = {
      {"unknown hostname", Value::Unknown(framework::Type::String()), true, "Invalid hostname",
       "The hostname must be known and non-null.", true},
      {"null hostname", Value::Null(framework::Type::String()), true, "Invalid hostname",
       "The hostname must be known and non-null.", true},
      {"service unreachable", Value::String("www.zone.test"), true,
       "Unable to resolve Ruvo domain from hostname", "", false},
      {"provider not configured", Value::String("www.zone.test"), false,
       "Unconfigured Ruvo provider", "", false},
  };
  // The two data sources that take a hostname share its lookup, so they must fail with the same
  // summaries and, where checked, the same details.
  for (auto factory : {NewDomainDataSource, NewDNSRecordsDataSource}) {
    for (const Case& c : cases) {
      // A new instance for each case, so that provider data from one Configure call cannot carry
      // over into the case that runs without it.
      auto dataSource = factory();
      framework::MetadataResponse meta;
      // The type name is used only to label failures with the data source and the case.
      dataSource->Metadata({}, {"ruvo"}, meta);
      SCOPED_TRACE(meta.TypeName + ": " + c.name);
      framework::ConfigureResponse configured;
      // An empty any stands for a provider that has not been configured. Configure must accept it
      // without a diagnostic; the error is due later, when Read needs the client.
      dataSource->Configure({}, {c.configured ? std::any(unreachable) : std::any()}, configured);
      ASSERT_TRUE(configured.Diagnostics.empty());

      const framework::Config config = ConfigWithHostname(*dataSource, c.hostname);
      // The response starts with the configuration as its state, which is what lets the last check
      // of the loop notice any write by Read.
      framework::datasource::ReadResponse resp{config, {}};
      dataSource->Read({}, {config}, resp);

      // Exactly one diagnostic: Read must return at the first failure instead of adding errors
      // that merely follow from it.
      ASSERT_EQ(resp.Diagnostics.size(), 1u);
      const framework::Diagnostic& d = resp.Diagnostics[0];
      EXPECT_EQ(d.severity, framework::Severity::Error);
      EXPECT_EQ(d.summary, c.summary);
      if (!c.detail.empty()) {
        EXPECT_EQ(d.detail, c.detail);
      }
      // Compares two bools, so it fails both when a hostname error lacks its path and when a
      // service or provider error wrongly points at the hostname.
      EXPECT_EQ(d.path == framework::Path::Root("hostname"), c.onHostname);
      EXPECT_EQ(resp.State.Raw(), config.Raw()) << "no state is set";
    }
  }
}

TEST(HostnameDataSourceRead, AnUnreadableHostnameIsAConfigurationError) {
  // An object whose hostname is a number, so that reading it as a string fails in decoding, before
  // the value can be judged unknown or null.
  const framework::Type wrong = framework::Type::Object({{"hostname", framework::Type::Number()}});
  const framework::Config config(Value::Object(wrong, {Value::Number(1)}));
  for (auto factory : {NewDomainDataSource, NewDNSRecordsDataSource}) {
    auto dataSource = factory();
    // Configure is not called here, yet the error expected is the one about decoding. Read must
    // therefore decode the hostname before it looks for provider data, or the unconfigured
    // provider would be reported instead.
    framework::datasource::ReadResponse resp{config, {}};
    dataSource->Read({}, {config}, resp);
    ASSERT_EQ(resp.Diagnostics.size(), 1u);
    EXPECT_EQ(resp.Diagnostics[0].summary, "Unable to parse data source configuration");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the detail is left open and printed on failure.
    EXPECT_EQ(resp.Diagnostics[0].detail.rfind("decode hostname from data source config: ", 0), 0u)
        << resp.Diagnostics[0].detail;
    EXPECT_EQ(resp.Diagnostics[0].path, framework::Path::Root("hostname"));
  }
}

}  // namespace
}  // namespace ruvo::provider
