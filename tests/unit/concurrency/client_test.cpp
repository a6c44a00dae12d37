// One Client shared by many threads, as the provider's operations share it.
#include "internal/ruvoclient/client.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::client {
namespace {

TEST(Concurrency, ManyThreadsShareOneClient) {
  testing::FakeRuvo fake("concurrent-key");
  auto client = Client::New("concurrent-key", {WithBaseURL(fake.url())});
  constexpr int kThreads = 8;
  constexpr int kPerThread = 25;

  // One slot per thread, sized before any thread starts. Each thread writes only to its own index
  // and the outer vectors are never resized, so the test needs no lock of its own.
  std::vector<std::vector<DNSRecord>> created(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the threads run; the rest is shared
    // by reference and outlives them through the join below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        DNSRecordRequest req;
        req.NodeName = "n" + std::to_string(t) + "-" + std::to_string(i);
        req.RecordType = "TXT";
        req.Content = req.NodeName;
        Result<DNSRecord> got = client->CreateDNSRecord({}, 1, req);
        // Reads interleave with the writes of the other threads.
        Result<RootDomain> root = client->GetRootDomain({}, req.NodeName + ".zone.test");
        if (got.error() || root.error()) {
          failures[t] = got.error() ? got.error().Text() : root.error().Text();
          return;
        }
        created[t].push_back(got.value());
      }
    });
  }
  // The slots may be read only after every thread has ended.
  for (std::thread& thread : threads) thread.join();

  std::set<int64_t> ids;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], "") << "thread " << t;
    for (const DNSRecord& record : created[t]) {
      ids.insert(record.ID);
      EXPECT_EQ(record.Content, record.NodeName);  // each answer belongs to its own request
    }
  }
  // 8 threads times 25 records makes 200 different IDs; a lost or repeated ID would shrink the
  // set. The fake must hold 203 records, three more than were created here.
  EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_EQ(fake.Records().size(), 3u + kThreads * kPerThread);
}

}  // namespace
}  // namespace ruvo::client
