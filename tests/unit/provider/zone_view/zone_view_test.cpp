// ZoneView against the fake service: the writes sent through it keep what it
// knows current. The fake's default data: zone.test (domain 1) holds records
// 100 (www, A 192.0.2.10), 101 (MX) and 102 (SRV).
#include "internal/provider/zone_view/zone_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::provider {
namespace {

using client::testing::FakeRuvo;
using client::testing::kCreate;
using client::testing::kGetOne;
using client::testing::kList;

template <typename Request>
std::optional<Request> NoRetry(const client::Error&) {
  return std::nullopt;
}

class ZoneViewTest : public ::testing::Test {
 protected:
  ZoneViewTest()
      : fake("zones-key"),
        api(client::Client::New("zones-key", {client::WithBaseURL(fake.url())})),
        zones(api) {}

  std::string ContentOf(int64_t recordID) const {
    auto read = zones.Reads().Read({}, 1, recordID);
    EXPECT_FALSE(read.error()) << read.error().Text();
    EXPECT_TRUE(read.value().record.has_value()) << "record " << recordID;
    return read.value().record ? read.value().record->Content : "";
  }
  ZoneView::Updated SetWWWAddress(const std::string& address) {
    return zones.Update({}, 1, 100,
                        {.NodeName = "www", .RecordType = "A", .Content = address, .TTL = 300},
                        NoRetry<client::UpdateDNSRecordRequest>);
  }
  ZoneView::Created CreateWWW(const std::string& address) {
    return zones.Create({}, 1, {.NodeName = "www", .RecordType = "A", .Content = address},
                        NoRetry<client::CreateDNSRecordRequest>);
  }

  FakeRuvo fake;
  std::shared_ptr<const client::Client> api;
  ZoneView zones;
};

// The reads share a list until a write of the view: the read after it asks
// the service again, and sees the write.
TEST_F(ZoneViewTest, ReadsAfterAWriteSeeIt) {
  EXPECT_EQ(ContentOf(100), "192.0.2.10");
  EXPECT_EQ(ContentOf(101), "10 mail.zone.test.");
  EXPECT_EQ(fake.Requests(kList), 1);

  const ZoneView::Updated updated = SetWWWAddress("192.0.2.20");
  ASSERT_FALSE(updated.answer.error()) << updated.answer.error().Text();
  EXPECT_FALSE(updated.readBack) << "the answer held the record";
  EXPECT_EQ(ContentOf(100), "192.0.2.20");
  EXPECT_EQ(fake.Requests(kGetOne), 2) << "a lone read again, not the old list";
}

// The duplicate guard's picture follows the view's own writes without a new
// list: the updated value is held, the old one is free.
TEST_F(ZoneViewTest, TheDuplicateGuardSeesTheViewsUpdates) {
  const ZoneView::Created twin = CreateWWW("192.0.2.10");
  ASSERT_TRUE(twin.refused) << "the zone holds www A 192.0.2.10";
  EXPECT_EQ(fake.Requests(kCreate), 0);
  EXPECT_EQ(fake.Requests(kList), 1);

  ASSERT_FALSE(SetWWWAddress("192.0.2.20").answer.error());
  EXPECT_TRUE(CreateWWW("192.0.2.20").refused);
  const ZoneView::Created freed = CreateWWW("192.0.2.10");
  EXPECT_FALSE(freed.refused);
  ASSERT_FALSE(freed.created.error()) << freed.created.error().Text();
  EXPECT_EQ(fake.Requests(kCreate), 1);
  EXPECT_EQ(fake.Requests(kList), 1) << "the picture was kept current, not listed again";
}

// A delete answered "not found" is done when the zone's list lacks the
// record, as after an earlier attempt whose answer was lost.
TEST_F(ZoneViewTest, ADeleteOfARecordAlreadyGoneIsDone) {
  ASSERT_FALSE(api->DeleteDNSRecord({}, 1, 102).error());
  const client::Error deleted = zones.Delete({}, 1, 102);
  EXPECT_FALSE(deleted) << deleted.Text();
  EXPECT_EQ(fake.Requests(kList), 1);

  auto gone = zones.Reads().Read({}, 1, 102);
  ASSERT_FALSE(gone.error()) << gone.error().Text();
  EXPECT_FALSE(gone.value().record.has_value());
}

}  // namespace
}  // namespace ruvo::provider
