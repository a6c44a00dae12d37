// RecordReader against the fake service, counting the requests it makes.
// The fake's default data: zone.test (domain 1) holds records 100 (www, A
// 192.0.2.10), 101 (MX) and 102 (SRV).
#include "internal/provider/zone_view/record_reader.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "internal/provider/diagnostics.h"
#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::provider {
namespace {

using client::testing::FakeRuvo;
using client::testing::kGetOne;
using client::testing::kList;

class RecordReaderTest : public ::testing::Test {
 protected:
  RecordReaderTest()
      : fake("reader-key"),
        api(client::Client::New("reader-key", {client::WithBaseURL(fake.url())})),
        records(std::make_shared<ZoneRecords>(api)),
        reader(records) {}

  // The content the reader sees for a record that must exist.
  std::string ContentOf(int64_t recordID) const {
    auto read = reader.Read({}, 1, recordID);
    EXPECT_FALSE(read.error()) << read.error().Text();
    EXPECT_TRUE(read.value().record.has_value()) << "record " << recordID;
    return read.value().record ? read.value().record->Content : "";
  }
  void SetWWWAddress(const std::string& address) const {
    auto updated = api->UpdateDNSRecord(
        {}, 1, 100, {.NodeName = "www", .RecordType = "A", .Content = address, .TTL = 300});
    ASSERT_FALSE(updated.error()) << updated.error().Text();
  }

  FakeRuvo fake;
  std::shared_ptr<const client::Client> api;
  std::shared_ptr<ZoneRecords> records;
  RecordReader reader;
};

TEST_F(RecordReaderTest, LoneReadIsOneRequestForTheRecord) {
  EXPECT_EQ(ContentOf(100), "192.0.2.10");
  EXPECT_EQ(fake.Requests(kGetOne), 1);
  EXPECT_EQ(fake.TotalRequests(), 1);
}

TEST_F(RecordReaderTest, LaterReadsOfADomainShareOneList) {
  EXPECT_EQ(ContentOf(100), "192.0.2.10");
  EXPECT_EQ(ContentOf(101), "10 mail.zone.test.");  // normalised like a single read
  EXPECT_EQ(ContentOf(102), "10 60 5060 sip.zone.test.");
  EXPECT_EQ(ContentOf(100), "192.0.2.10");
  EXPECT_EQ(fake.Requests(kGetOne), 1);
  EXPECT_EQ(fake.Requests(kList), 1);
  EXPECT_EQ(fake.TotalRequests(), 2);
}

// A read answered from the list names the zone's other records identical
// to it: same name, type and value, in any written form.
TEST_F(RecordReaderTest, AListedReadNamesTheRecordsTwins) {
  auto twin = api->CreateDNSRecord(
      {}, 1, {.NodeName = "WWW", .RecordType = "a", .Content = "192.0.2.10", .TTL = 300});
  ASSERT_FALSE(twin.error()) << twin.error().Text();
  ASSERT_FALSE(
      api->CreateDNSRecord({}, 1, {.NodeName = "www", .RecordType = "A", .Content = "192.0.2.11"})
          .error());
  auto lone = reader.Read({}, 1, 101);  // the lone read: no list, no twins
  ASSERT_FALSE(lone.error()) << lone.error().Text();
  EXPECT_TRUE(lone.value().twins.empty());
  auto listed = reader.Read({}, 1, 100);
  ASSERT_FALSE(listed.error()) << listed.error().Text();
  EXPECT_EQ(listed.value().twins, std::vector<int64_t>{twin.value().ID});
  auto unique = reader.Read({}, 1, 102);
  ASSERT_FALSE(unique.error()) << unique.error().Text();
  EXPECT_TRUE(unique.value().twins.empty());
  EXPECT_EQ(fake.Requests(kList), 1);
}

// A lookup of the whole zone fetches the list at once; the lookups and
// reads after it are answered from that one list.
TEST_F(RecordReaderTest, ZoneLookupsShareTheListWithTheReads) {
  auto zone = reader.Records({}, 1);
  ASSERT_FALSE(zone.error()) << zone.error().Text();
  std::vector<int64_t> ids;
  for (const client::DNSRecord& record : zone.value()) ids.push_back(record.ID);
  EXPECT_EQ(ids, (std::vector<int64_t>{100, 101, 102}));
  EXPECT_EQ(zone.value()[1].Content, "10 mail.zone.test.");
  ASSERT_FALSE(reader.Records({}, 1).error());
  EXPECT_EQ(ContentOf(102), "10 60 5060 sip.zone.test.");
  EXPECT_EQ(fake.Requests(kList), 1);
  EXPECT_EQ(fake.TotalRequests(), 1);

  // A write of this process makes the next lookup list again.
  records->Changed(1);
  ASSERT_FALSE(reader.Records({}, 1).error());
  EXPECT_EQ(fake.Requests(kList), 2);
}

TEST_F(RecordReaderTest, ZoneLookupOfAnUnknownDomainFails) {
  auto zone = reader.Records({}, 99);
  EXPECT_TRUE(zone.error());
  EXPECT_TRUE(isNotFound(zone.error())) << zone.error().Text();
  EXPECT_FALSE(zone.ok()) << "a failed lookup has no records";
}

TEST_F(RecordReaderTest, ConcurrentReadsMakeOneReadAndOneList) {
  std::vector<std::thread> readers;
  std::vector<std::string> contents(24);
  for (size_t i = 0; i < contents.size(); ++i) {
    readers.emplace_back([&, i] { contents[i] = ContentOf(100 + static_cast<int64_t>(i % 3)); });
  }
  for (std::thread& t : readers) t.join();
  for (size_t i = 0; i < contents.size(); i += 3) EXPECT_EQ(contents[i], "192.0.2.10");
  EXPECT_EQ(fake.Requests(kGetOne), 1);
  EXPECT_EQ(fake.Requests(kList), 1);
}

// A lone read that the service answers "not found" is confirmed by the
// domain's list before the record counts as gone.
TEST_F(RecordReaderTest, EachDomainStartsWithALoneRead) {
  ContentOf(100);
  auto other = reader.Read({}, 3, 555);
  EXPECT_FALSE(other.error()) << other.error().Text();
  EXPECT_FALSE(other.value().record.has_value());
  EXPECT_EQ(fake.Requests(kGetOne), 2);
  EXPECT_EQ(fake.Requests(kList), 1);
}

// A lone read that finds its record gone fetches the list that confirms it,
// and the reads after it are answered from that same list.
TEST_F(RecordReaderTest, AGoneRecordsConfirmingListServesTheReadsAfterIt) {
  fake.DeleteRecordBehindTheBack(102);
  auto gone = reader.Read({}, 1, 102);
  EXPECT_FALSE(gone.error()) << gone.error().Text();
  EXPECT_FALSE(gone.value().record.has_value());
  EXPECT_EQ(ContentOf(100), "192.0.2.10");
  EXPECT_EQ(ContentOf(101), "10 mail.zone.test.");
  EXPECT_EQ(fake.Requests(kGetOne), 1);
  EXPECT_EQ(fake.Requests(kList), 1);
}

// The list only answers with what it holds: a record it lacks is asked for
// by itself, and is gone only when the service says so.
TEST_F(RecordReaderTest, RecordMissingFromTheListIsAskedForItself) {
  ContentOf(100);
  fake.DeleteRecordBehindTheBack(102);
  ContentOf(101);  // the list, without 102
  auto created =
      api->CreateDNSRecord({}, 1, {.NodeName = "late", .RecordType = "TXT", .Content = "x"});
  ASSERT_FALSE(created.error()) << created.error().Text();

  auto gone = reader.Read({}, 1, 102);
  EXPECT_FALSE(gone.error()) << gone.error().Text();
  EXPECT_FALSE(gone.value().record.has_value()) << "the service no longer has it";
  EXPECT_EQ(ContentOf(created.value().ID), "x") << "made after the list";
  EXPECT_EQ(fake.Requests(kGetOne), 3);
  EXPECT_EQ(fake.Requests(kList), 1);
}

TEST_F(RecordReaderTest, ReadsAfterAWriteSeeTheServiceAsItIsNow) {
  ContentOf(100);
  ContentOf(101);  // the list now holds 100 with its old address
  SetWWWAddress("192.0.2.99");
  records->Changed(1);
  EXPECT_EQ(ContentOf(100), "192.0.2.99") << "a lone read again";
  EXPECT_EQ(ContentOf(101), "10 mail.zone.test.") << "a new list";
  EXPECT_EQ(ContentOf(100), "192.0.2.99") << "from the new list";
  EXPECT_EQ(fake.Requests(kGetOne), 2);
  EXPECT_EQ(fake.Requests(kList), 2);
}

TEST_F(RecordReaderTest, ReadFreshNeverAnswersFromTheList) {
  ContentOf(100);
  ContentOf(101);
  SetWWWAddress("192.0.2.77");
  auto fresh = reader.ReadFresh({}, 1, 100);
  ASSERT_TRUE(fresh.value().record.has_value()) << fresh.error().Text();
  EXPECT_EQ(fresh.value().record->Content, "192.0.2.77");
  EXPECT_EQ(fake.Requests(kGetOne), 2);
  EXPECT_FALSE(reader.ReadFresh({}, 1, 4242).value().record.has_value()) << "a 404 is no record";
}

// Every read that needs the failed list gets its failure, as a read of the
// record itself would have; the list is not asked for again.
TEST_F(RecordReaderTest, EveryReadThatNeedsAFailedListGetsItsFailure) {
  fake.AddFault(
      {{"method", "GET"},
       {"pathRegex", "^/dns/1/record$"},
       {"status", 401},
       {"body",
        R"({"statusCode":401,"exception":{"statusCode":401,"type":"Unauthorized","message":"Invalid API key."}})"}});
  ContentOf(100);
  for (int64_t id : {101, 102, 100}) {
    auto read = reader.Read({}, 1, id);
    ASSERT_TRUE(read.error()) << id;
    EXPECT_EQ(diagnosticSummary("Unable to read Ruvo DNS record", read.error()),
              "Unable to read Ruvo DNS record (authentication failed)");
    EXPECT_EQ(read.error().Text(), "ruvo API error 401 (Unauthorized): Invalid API key.");
  }
  EXPECT_EQ(fake.Requests(kList), 1);
  EXPECT_EQ(fake.Requests(kGetOne), 1);
}

// A list the service reports as not found decides nothing about a record:
// each is asked for by itself.
TEST_F(RecordReaderTest, ListNotFoundAsksForEachRecord) {
  fake.AddFault(
      {{"method", "GET"},
       {"pathRegex", "^/dns/1/record$"},
       {"status", 404},
       {"body",
        R"({"statusCode":404,"exception":{"statusCode":404,"type":"Not Found","message":"Resource not found."}})"}});
  EXPECT_EQ(ContentOf(100), "192.0.2.10");
  EXPECT_EQ(ContentOf(101), "10 mail.zone.test.");
  EXPECT_EQ(ContentOf(102), "10 60 5060 sip.zone.test.");
  EXPECT_EQ(fake.Requests(kList), 1);
  EXPECT_EQ(fake.Requests(kGetOne), 3);
}

}  // namespace
}  // namespace ruvo::provider
