// RecordCreations against the fake service. Its default data: zone.test
// (domain 1) holds records 100 (www, A 192.0.2.10), 101 (MX) and 102 (SRV).
#include "internal/provider/zone_view/record_creations.h"

#include <gtest/gtest.h>

#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::provider {
namespace {

using client::testing::FakeRuvo;

using client::testing::kList;

client::CreateDNSRecordRequest Request(std::string node, std::string type, std::string content,
                                       std::string host = "") {
  return {.NodeName = std::move(node),
          .RecordType = std::move(type),
          .Content = std::move(content),
          .Host = std::move(host)};
}

// Two writings of one record are the same record; another value at the
// same name and type is not.
TEST(RecordIdentity, SameRecordInAnyWrittenForm) {
  struct Case {
    std::string name;
    client::CreateDNSRecordRequest wanted;
    client::DNSRecord held;
    bool same;
  };
  const Case cases[] = {
      {"IPv6 long form",
       Request("v6", "AAAA", "2001:0db8:0:0:0:0:0:10"),
       {.NodeName = "v6", .RecordType = "AAAA", .Content = "2001:db8::10"},
       true},
      {"CNAME target case and final dot",
       Request("www2", "cname", "WWW.Zone.Test", "WWW.Zone.Test"),
       {.NodeName = "www2", .RecordType = "CNAME", .Content = "", .Host = "www.zone.test."},
       true},
      {"node name case",
       Request("Mail", "TXT", "v=1"),
       {.NodeName = "mail", .RecordType = "TXT", .Content = "v=1"},
       true},
      {"TXT letter case matters",
       Request("t", "TXT", "ABC"),
       {.NodeName = "t", .RecordType = "TXT", .Content = "abc"},
       false},
      {"round robin",
       Request("rr", "A", "192.0.2.1"),
       {.NodeName = "rr", .RecordType = "A", .Content = "192.0.2.2"},
       false},
      {"other type",
       Request("x", "TXT", "192.0.2.1"),
       {.NodeName = "x", .RecordType = "A", .Content = "192.0.2.1"},
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordIdentity::Of(c.wanted).Matches(RecordIdentity::Of(c.held)), c.same) << c.name;
  }
  // Without content (a dynamic address) only name and type count.
  const client::CreateDNSRecordRequest dynamic{.NodeName = "home", .RecordType = "A"};
  EXPECT_TRUE(RecordIdentity::Of(dynamic).Matches(RecordIdentity::Of(
      client::DNSRecord{.NodeName = "home", .RecordType = "A", .Content = "192.0.2.1"})));
}

class RecordCreationsTest : public ::testing::Test {
 protected:
  RecordCreationsTest()
      : fake("creations-key"),
        api(client::Client::New("creations-key", {client::WithBaseURL(fake.url())})),
        records(std::make_shared<ZoneRecords>(api)),
        creations(records) {}

  // Begin, the create itself, Finish: what a resource's Create does.
  client::Result<client::DNSRecord> Create(const client::CreateDNSRecordRequest& req) {
    auto clearance = creations.Begin({}, 1, req);
    if (clearance.error()) return clearance.error();
    if (!clearance.value().GoesAhead()) return client::Error::New(clearance.value().Refusal());
    return creations.Finish({}, 1, req, api->CreateDNSRecord({}, 1, req)).created;
  }

  FakeRuvo fake;
  std::shared_ptr<const client::Client> api;
  std::shared_ptr<ZoneRecords> records;
  RecordCreations creations;
};

TEST_F(RecordCreationsTest, ARecordTheZoneHoldsIsRefusedWithItsID) {
  auto refused = Create(Request("www", "A", "192.0.2.10"));
  ASSERT_TRUE(refused.error());
  EXPECT_NE(refused.error().Text().find("ID \"1/100\", hostname \"www.zone.test\""),
            std::string::npos)
      << refused.error().Text();
  EXPECT_NE(refused.error().Text().find("id = \"1/100\""), std::string::npos)
      << refused.error().Text();

  auto second = Create(Request("www", "A", "192.0.2.11"));
  ASSERT_FALSE(second.error()) << second.error().Text();
  // What this process made counts as held: no second list needed.
  EXPECT_TRUE(Create(Request("www", "A", "192.0.2.11")).error());
  EXPECT_EQ(fake.Requests(kList), 1);
}

TEST_F(RecordCreationsTest, ADeletedOrChangedRecordNoLongerStandsInTheWay) {
  ASSERT_TRUE(Create(Request("www", "A", "192.0.2.10")).error());
  records->Deleted(1, 100);
  EXPECT_FALSE(Create(Request("www", "A", "192.0.2.10")).error());

  auto made = Create(Request("t", "TXT", "old"));
  ASSERT_FALSE(made.error()) << made.error().Text();
  client::DNSRecord changed = made.value();
  changed.Content = "new";
  records->Updated(changed);
  EXPECT_FALSE(Create(Request("t2", "TXT", "old")).error());
  EXPECT_FALSE(Create(Request("t", "TXT", "old")).error()) << "the old value is free again";
  EXPECT_TRUE(Create(Request("t", "TXT", "new")).error());
}

TEST_F(RecordCreationsTest, TheSameCreateInFlightTwiceIsRefusedOnce) {
  const auto req = Request("twin", "TXT", "x");
  auto first = creations.Begin({}, 1, req);
  ASSERT_TRUE(first.ok() && first.value().GoesAhead());
  auto second = creations.Begin({}, 1, req);
  ASSERT_FALSE(second.value().GoesAhead());
  EXPECT_NE(second.value().Refusal().find("Another resource of this run creates the same record"),
            std::string::npos);
  // The first one's failure frees the name again.
  EXPECT_TRUE(
      creations.Finish({}, 1, req, client::Result<client::DNSRecord>(client::Error::New("refused")))
          .created.error());
  auto third = creations.Begin({}, 1, req);
  EXPECT_TRUE(third.ok() && third.value().GoesAhead());
}

// The service made the record but the answer was lost: the zone's list,
// read again, shows the record that was not there before.
TEST_F(RecordCreationsTest, AnUnknownOutcomeIsSettledByTheZonesList) {
  const auto req = Request("lost", "TXT", "landed");
  ASSERT_TRUE(creations.Begin({}, 1, req).value().GoesAhead());
  auto landed = api->CreateDNSRecord({}, 1, req);
  ASSERT_FALSE(landed.error()) << landed.error().Text();
  const client::Error lost =
      client::Error::OutcomeUnknown(client::Error::New("Timeout was reached"));

  auto settled = creations.Finish({}, 1, req, client::Result<client::DNSRecord>(lost)).created;
  ASSERT_FALSE(settled.error()) << settled.error().Text();
  EXPECT_EQ(settled.value().ID, landed.value().ID);

  // One that did not land stays an error.
  const auto notMade = Request("never", "TXT", "x");
  ASSERT_TRUE(creations.Begin({}, 1, notMade).value().GoesAhead());
  EXPECT_TRUE(
      creations.Finish({}, 1, notMade, client::Result<client::DNSRecord>(lost)).created.error());
  // And a known failure is not looked for.
  const int lists = fake.Requests(kList);
  const auto refused = Request("refused", "TXT", "x");
  ASSERT_TRUE(creations.Begin({}, 1, refused).value().GoesAhead());
  EXPECT_TRUE(
      creations.Finish({}, 1, refused, client::Result<client::DNSRecord>(client::Error::New("400")))
          .created.error());
  EXPECT_EQ(fake.Requests(kList), lists);
}

// An answer that carries a record the zone held before the create is no
// evidence of it: the create's outcome is unknown, and the list decides.
TEST_F(RecordCreationsTest, AnAnswerWithARecordHeldBeforeIsNoEvidence) {
  const auto req = Request("www", "A", "192.0.2.99");
  ASSERT_TRUE(creations.Begin({}, 1, req).value().GoesAhead());
  auto held = api->GetDNSRecord({}, 1, 100);
  ASSERT_FALSE(held.error()) << held.error().Text();
  auto landed = creations.Finish({}, 1, req, std::move(held));
  ASSERT_TRUE(landed.created.error());
  EXPECT_TRUE(client::IsOutcomeUnknown(landed.created.error()));
  EXPECT_EQ(landed.created.error().Text(),
            "Ruvo answered POST /dns/1/record without the record: record 1/100, which the domain "
            "held before this create");
}

// With a picture that is never fresh, every create lists the zone before
// and after it: a record made meanwhile by someone else is refused, and a
// twin made during the create is reported.
TEST_F(RecordCreationsTest, AnOldPictureIsListedAgainAndALateTwinReported) {
  RecordCreations eager(std::make_shared<ZoneRecords>(api), std::chrono::seconds(0));
  const auto a = Request("a", "TXT", "x");
  ASSERT_TRUE(eager.Begin({}, 1, a).value().GoesAhead());
  ASSERT_FALSE(eager.Finish({}, 1, a, api->CreateDNSRecord({}, 1, a)).created.error());
  EXPECT_EQ(fake.Requests(kList), 2);

  const auto b = Request("b", "TXT", "x");
  auto elsewhere = api->CreateDNSRecord({}, 1, b);
  ASSERT_FALSE(elsewhere.error());
  auto refused = eager.Begin({}, 1, b);
  ASSERT_FALSE(refused.value().GoesAhead());
  EXPECT_NE(refused.value().Refusal().find("ID \"1/" + std::to_string(elsewhere.value().ID) + "\""),
            std::string::npos)
      << refused.value().Refusal();

  const auto c = Request("c", "TXT", "x");
  ASSERT_TRUE(eager.Begin({}, 1, c).value().GoesAhead());
  auto twin = api->CreateDNSRecord({}, 1, c);
  auto landed = eager.Finish({}, 1, c, api->CreateDNSRecord({}, 1, c));
  ASSERT_FALSE(landed.created.error()) << landed.created.error().Text();
  ASSERT_TRUE(landed.twins.has_value());
  EXPECT_NE(
      landed.twins->find("ID \"1/" + std::to_string(landed.created.value().ID) +
                         "\", made by this run, and \"1/" + std::to_string(twin.value().ID) + "\""),
      std::string::npos)
      << *landed.twins;
  EXPECT_FALSE(
      eager.Finish({}, 1, a, client::Result<client::DNSRecord>(client::Error::New("x"))).twins)
      << "no twins of a failure";
}

TEST_F(RecordCreationsTest, AFailedListFailsTheCreateAndIsTriedAgainLater) {
  fake.AddFault({{"method", "GET"}, {"pathRegex", "^/dns/1/record$"}, {"status", 500}});
  auto begun = creations.Begin({}, 1, Request("a", "TXT", "x"));
  ASSERT_TRUE(begun.error());
  EXPECT_NE(begun.error().Text().find("listing the domain's records"), std::string::npos)
      << begun.error().Text();
  EXPECT_FALSE(Create(Request("a", "TXT", "x")).error());
  EXPECT_EQ(fake.Requests(kList), 2);
}

}  // namespace
}  // namespace ruvo::provider
