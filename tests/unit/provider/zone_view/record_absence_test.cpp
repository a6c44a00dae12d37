// Whether a record the service no longer finds is gone, as the reads settle
// it, against the fake service. Its default data: zone.test (domain 1)
// holds records 100 (www, A 192.0.2.10), 101 (MX) and 102 (SRV).
#include "internal/provider/zone_view/record_absence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "internal/provider/diagnostics.h"
#include "internal/provider/zone_view/record_reader.h"
#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::provider {
namespace {

using client::testing::FakeRuvo;

// A not-found counts as gone only when a list the service answered lacks
// the record: the domain's, or the account's without the domain. Anything
// else (a base URL that misses the API's version answers every path with
// the service's own not-found) keeps the record, with an error that names
// the base URL.
TEST(RecordAbsence, ANotFoundIsGoneOnlyWhenAListConfirmsIt) {
  FakeRuvo fake("absence-key");
  const std::string notFoundBody =
      R"({"statusCode":404,"type":"Not Found","message":"Domain not found."})";
  struct Case {
    std::string name;
    std::string baseSuffix;
    int64_t domainID, recordID;
    nlohmann::json fault;  // null: none
    bool gone;
    std::string errorPart;
  };
  const Case cases[] = {
      {"record gone from its domain", "", 1, 4242, nullptr, true, ""},
      {"domain gone from the account", "", 99, 5, nullptr, true, ""},
      {"base URL without the API's version", "/v1", 1, 100, nullptr, false,
       "GET /dns: ruvo API error 404 (Not Found): Route not found."},
      {"domain list fails",
       "",
       99,
       5,
       {{"method", "GET"}, {"pathRegex", "^/dns$"}, {"status", 500}, {"count", 10}},
       false,
       "GET /dns: ruvo API returned status 500"},
      {"domain listed, its records not found",
       "",
       1,
       4242,
       {{"method", "GET"},
        {"pathRegex", "^/dns/1/record$"},
        {"status", 404},
        {"body", notFoundBody},
        {"count", 10}},
       false,
       "GET /dns lists domain 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Reset();
    if (!c.fault.is_null()) fake.AddFault(c.fault);
    const std::string base = fake.url() + c.baseSuffix;
    auto api = client::Client::New("absence-key", {client::WithBaseURL(base)});
    const RecordReader reader(std::make_shared<ZoneRecords>(api));
    auto read = reader.Read({}, c.domainID, c.recordID);
    if (c.gone) {
      EXPECT_FALSE(read.error()) << read.error().Text();
      EXPECT_FALSE(read.value().record.has_value());
      continue;
    }
    ASSERT_TRUE(read.error());
    EXPECT_FALSE(isNotFound(read.error())) << "no caller may take it for the record's absence";
    EXPECT_NE(read.error().Text().find("Check the provider's base_url (\"" + base + "\")"),
              std::string::npos)
        << read.error().Text();
    EXPECT_NE(read.error().Text().find(c.errorPart), std::string::npos) << read.error().Text();
  }
}

}  // namespace
}  // namespace ruvo::provider
