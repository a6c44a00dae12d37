// The data sources with real Terraform and the fake service.
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so seeds, faults and files from one test
// don't reach the next.
class DataSources : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TERRAFORM(); }

  // Reads the outputs saved in the state, so it shows the result of the last apply. Each output is
  // an object whose data sits under "value". The check is an EXPECT because an ASSERT can't be
  // used in a function that returns a value.
  json Outputs() const {
    ProcessResult r = ws.Terraform({"output", "-json"});
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    return json::parse(r.out);
  }

  FakeRuvo fake;
  Workspace ws;
};

TEST_F(DataSources, DomainsAreSortedAndTheTokenIsSensitive) {
  // The output "first" is a whole domain, token included. Terraform refuses a root output that
  // holds a sensitive value unless the output is marked sensitive too, so the plan needs that line
  // to succeed.
  ws.Write("main.tf",
           ProviderBlock(fake) +
               "data \"ruvo_domains\" \"all\" {}\n"
               "output \"names\" { value = [for d in data.ruvo_domains.all.domains : d.name] }\n"
               "output \"first\" {\n  value = data.ruvo_domains.all.domains[0]\n"
               "  sensitive = true\n}\n");
  ProcessResult plan = ws.Terraform({"plan", "-no-color", "-input=false"});
  ASSERT_EQ(plan.exitCode, 0) << Describe(plan);
  ProcessResult r = Apply(ws);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  json names = Outputs()["names"]["value"];
  // A list of one or none is sorted by definition; two names are the least that give the next
  // check a meaning.
  ASSERT_GE(names.size(), 2u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  ProcessResult schema = ws.Terraform({"providers", "schema", "-json"});
  // Walks the schema dump from the provider down to the attributes of one element of the domains
  // list. Sensitivity is set on each attribute there: token carries the flag, while name has no
  // such key at all.
  json attrs = json::parse(
      schema.out)["provider_schemas"]["registry.terraform.io/ruvo/ruvo"]["data_source_schemas"]
                 ["ruvo_domains"]["block"]["attributes"]["domains"]["nested_type"]["attributes"];
  EXPECT_EQ(attrs["token"]["sensitive"], true);
  EXPECT_FALSE(attrs["name"].contains("sensitive"));
}

TEST_F(DataSources, AccountWithoutDomainsGivesAnEmptyList) {
  // Seeds the account with no domains and no records before the first Terraform command runs.
  fake.Control("POST", "/_control/seed", {{"domains", json::array()}, {"records", json::array()}});
  ws.Write("main.tf", ProviderBlock(fake) +
                          "data \"ruvo_domains\" \"all\" {}\n"
                          "output \"domains\" { value = data.ruvo_domains.all.domains }\n");
  ProcessResult r = Apply(ws);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  // The value has to be an empty list and not null: a configuration can loop over [] but not over
  // null.
  EXPECT_EQ(Outputs()["domains"]["value"], json::array());
}

TEST_F(DataSources, DomainOfAHostnameKeepsTheHostnameAsConfigured) {
  ws.Write("main.tf", ProviderBlock(fake) +
                          "data \"ruvo_domain\" \"d\" { hostname = \"WWW.NoAddr.test\" }\n"
                          "output \"hostname\" { value = data.ruvo_domain.d.hostname }\n"
                          "output \"name\" { value = data.ruvo_domain.d.domain.name }\n"
                          "output \"v4\" { value = data.ruvo_domain.d.domain.ipv4_address }\n"
                          "output \"v6\" { value = data.ruvo_domain.d.domain.ipv6_address }\n");
  ProcessResult r = Apply(ws);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  json out = Outputs();
  EXPECT_EQ(out["hostname"]["value"], "WWW.NoAddr.test");
  EXPECT_EQ(out["name"]["value"], "noaddr.test");
  EXPECT_FALSE(out.contains("v4")) << "a null output is left out";
  EXPECT_FALSE(out.contains("v6"));
}

TEST_F(DataSources, RecordsAreSortedAndReducedToTheirValues) {
  // The record b is declared before a, so a list in declaration order would fail the sort check
  // below.
  ws.Write("main.tf", ProviderBlock(fake) +
                          "resource \"ruvo_dns_record\" \"b\" {\n  hostname = \"b.zone.test\"\n"
                          "  record_type = \"TXT\"\n  content = \"two\"\n}\n"
                          "resource \"ruvo_dns_record\" \"a\" {\n  hostname = \"a.zone.test\"\n"
                          "  record_type = \"A\"\n  content = \"192.0.2.50\"\n}\n");
  ASSERT_EQ(Apply(ws).exitCode, 0);
  // Terraform loads every .tf file in the directory, so main.tf and its two records stay in force.
  // depends_on places the read after both of them.
  ws.Write("records.tf",
           "data \"ruvo_dns_records\" \"all\" {\n  hostname = \"zone.test\"\n"
           "  depends_on = [ruvo_dns_record.a, ruvo_dns_record.b]\n}\n"
           "output \"records\" { value = data.ruvo_dns_records.all.records }\n"
           "output \"domain\" { value = data.ruvo_dns_records.all.domain_name }\n");
  ProcessResult r = Apply(ws);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  json out = Outputs();
  EXPECT_EQ(out["domain"]["value"], "zone.test");
  json records = out["records"]["value"];
  ASSERT_GE(records.size(), 2u);
  std::vector<std::string> hostnames;
  // The list may hold other records of the zone besides these two, so order is checked over all
  // hostnames and content only for the two that the test made.
  for (const auto& record : records) hostnames.push_back(record["hostname"]);
  EXPECT_TRUE(std::is_sorted(hostnames.begin(), hostnames.end()));
  for (const auto& record : records) {
    if (record["hostname"] == "a.zone.test") {
      EXPECT_EQ(record["content"], "192.0.2.50");
    }
    if (record["hostname"] == "b.zone.test") {
      EXPECT_EQ(record["content"], "two");
      // The TXT record has no host value, and the data source must report that as null, not as an
      // empty string.
      EXPECT_TRUE(record["host"].is_null());
    }
  }
}

TEST_F(DataSources, FailuresNameTheirCauseAndSetNoState) {
  // A plan is enough here: the hostname is a constant, so Terraform reads the data source while
  // planning.
  ws.Write("main.tf", ProviderBlock(fake, "wrong-key") +
                          "data \"ruvo_domain\" \"d\" { hostname = \"www.zone.test\" }\n");
  ProcessResult auth = ws.Terraform({"plan", "-no-color", "-input=false"});
  EXPECT_NE(auth.exitCode, 0);
  // Terraform may break a long message over several lines, which would split the phrase, so the
  // search runs on the unwrapped text.
  EXPECT_NE(Unwrapped(auth.err).find(
                "Unable to resolve Ruvo domain from hostname (authentication failed)"),
            std::string::npos)
      << Describe(auth);

  // The pattern matches the record list, such as /dns/1/record, but not /dns/1 or a single record
  // below the list. The body is HTML, so the provider can't count on a JSON error to explain the
  // failure.
  fake.Fault({{"method", "GET"},
              {"pathRegex", "^/dns/[0-9]+/record$"},
              {"status", 500},
              {"body", "<html>down</html>"},
              {"contentType", "text/html"},
              {"count", 1}});
  ws.Write("main.tf", ProviderBlock(fake) +
                          "data \"ruvo_dns_records\" \"r\" { hostname = \"www.zone.test\" }\n");
  ProcessResult list = Apply(ws);
  EXPECT_NE(list.exitCode, 0);
  EXPECT_NE(list.err.find("Unable to list Ruvo DNS records"), std::string::npos) << Describe(list);
  // Either form proves that nothing was stored: a state without any values, or one that has values
  // but no entry for this data source.
  EXPECT_TRUE(ws.State()["values"].is_null() || ws.Resource("data.ruvo_dns_records.r").is_null());
}

TEST_F(DataSources, RecordHostnameFromADataSourcePlansAndApplies) {
  // The record's hostname is built from the data source's result: "api." plus the domain name
  // "zone.test" must reach the state as "api.zone.test". The second plan then computes it again
  // and must agree with what was applied.
  ws.Write("main.tf", ProviderBlock(fake) +
                          "data \"ruvo_domain\" \"zone\" { hostname = \"zone.test\" }\n"
                          "resource \"ruvo_dns_record\" \"api\" {\n"
                          "  hostname = \"api.${data.ruvo_domain.zone.domain.name}\"\n"
                          "  record_type = \"CNAME\"\n  content = \"www.zone.test\"\n}\n");
  ProcessResult r = Apply(ws);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(ws.Resource("ruvo_dns_record.api")["hostname"], "api.zone.test");
  EXPECT_EQ(Plan(ws).exitCode, 0);
}

}  // namespace
}  // namespace e2e
