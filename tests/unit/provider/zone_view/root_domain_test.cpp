// Root domain lookups: the matching rule on a listed account, and the
// resolver against the fake service (zone.test 1, noaddr.test 2,
// other.example 3), counting its requests.
#include "internal/provider/zone_view/root_domain.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::provider {
namespace {

using client::testing::FakeRuvo;

// Gives the list below its entries; the two fields set here are the ones the test compares.
client::Domain domain(int64_t id, std::string name) {
  client::Domain d;
  d.ID = id;
  d.Name = std::move(name);
  return d;
}

// A listed name covers a hostname when it equals it or ends it right after a ".", letter case
// aside, and the longest one wins: "a.sub.example.com" fits both 1 and 2 and gets 2. Entries
// without an ID or a name give no answer. A name listed twice gives none either, yet
// "a.deep.twice.test" still gets 7, as its longest match is listed once.
TEST(RootDomainFromList, LongestCoveringDomainWithoutLetterCase) {
  const std::vector<client::Domain> account = {
      domain(1, "example.com"),
      domain(2, "Sub.Example.com"),
      domain(3, "ample.com"),
      domain(4, "twice.test"),
      domain(5, "twice.test"),
      domain(0, "noid.test"),
      domain(6, ""),
      domain(7, "deep.twice.test"),
  };
  struct Case {
    std::string hostname;
    int64_t wantID;  // 0: none
    std::string wantName;
  };
  const Case cases[] = {
      {"example.com", 1, "example.com"},
      {"www.example.com", 1, "example.com"},
      {"WWW.EXAMPLE.COM", 1, "example.com"},
      {"a.sub.example.com", 2, "Sub.Example.com"},  // the listed name, as listed
      {"sub.example.com", 2, "Sub.Example.com"},
      {"xsub.example.com", 1, "example.com"},
      {"wexample.com", 0, ""},  // "ample.com" ends it, but not after a "."
      {"b.ample.com", 3, "ample.com"},
      {"a.twice.test", 0, ""},  // two domains of that name: the service decides
      {"a.deep.twice.test", 7, "deep.twice.test"},
      {"a.noid.test", 0, ""},
      {"example.org", 0, ""},
      {"com", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    auto root = rootDomainFromList(account, c.hostname);
    if (c.wantID == 0) {
      // The message is evaluated only when the expectation fails, so root->Name is not read from
      // an empty optional.
      EXPECT_FALSE(root.has_value()) << c.hostname << " -> " << root->Name;
      continue;
    }
    // ASSERT leaves the test here, since the next lines dereference root.
    ASSERT_TRUE(root.has_value()) << c.hostname;
    EXPECT_EQ(root->ID, c.wantID) << c.hostname;
    EXPECT_EQ(root->Name, c.wantName) << c.hostname;
  }
}

// Counting keys of the fake: the path stays a template, so lookups of different hostnames add up
// under one key.
constexpr const char* kRootLookup = "GET /dns/getroot/{hostname}";
constexpr const char* kListDomains = "GET /dns";

class RootDomainResolverTest : public ::testing::Test {
 protected:
  RootDomainResolverTest()
      : fake("root-key"),
        api(client::Client::New("root-key", {client::WithBaseURL(fake.url())})),
        resolver(api) {}

  // EXPECT rather than ASSERT, which needs a function returning void.
  client::RootDomain MustResolve(const std::string& hostname) const {
    auto root = resolver.Resolve({}, hostname);
    EXPECT_FALSE(root.error()) << hostname << ": " << root.error().Text();
    return root.value();
  }

  // Members are built in this order: the client needs the fake's URL and the resolver needs the
  // client.
  FakeRuvo fake;
  std::shared_ptr<const client::Client> api;
  RootDomainResolver resolver;
};

TEST_F(RootDomainResolverTest, LoneLookupAsksTheServiceLaterOnesShareTheDomainList) {
  EXPECT_EQ(MustResolve("a.zone.test").ID, 1);
  // The total shows that the first lookup did not fetch the domain list as well.
  EXPECT_EQ(fake.TotalRequests(), 1);
  EXPECT_EQ(fake.Requests(kRootLookup), 1);

  std::vector<std::thread> lookups;
  for (int i = 0; i < 12; ++i) {
    lookups.emplace_back([&, i] {
      // Odd numbers ask under the mixed-case ".Other.Example", six hostnames for each domain; the
      // name comes back as "other.example".
      const bool other = i % 2 == 1;
      const client::RootDomain root =
          MustResolve("h" + std::to_string(i) + (other ? ".Other.Example" : ".zone.test"));
      EXPECT_EQ(root.ID, other ? 3 : 1);
      EXPECT_EQ(root.Name, other ? "other.example" : "zone.test");
    });
  }
  // The counts below are final only after the joins.
  for (std::thread& t : lookups) t.join();
  EXPECT_EQ(fake.Requests(kListDomains), 1);
  EXPECT_EQ(fake.Requests(kRootLookup), 1);
}

// What the list cannot answer, the service does, failures included.
TEST_F(RootDomainResolverTest, HostnameNoListedDomainCoversAsksTheService) {
  // Uses up the lone lookup, so that the resolver's next call goes to the list first.
  MustResolve("a.zone.test");
  auto direct = api->GetRootDomain({}, "a.unknown.test");
  ASSERT_TRUE(direct.error());
  auto viaResolver = resolver.Resolve({}, "a.unknown.test");
  ASSERT_TRUE(viaResolver.error());
  EXPECT_EQ(viaResolver.error().Text(), direct.error().Text());
  EXPECT_EQ(fake.Requests(kListDomains), 1);
  // The lone lookup, the direct call, and the resolver's own after the list had no match.
  EXPECT_EQ(fake.Requests(kRootLookup), 3);
}

TEST_F(RootDomainResolverTest, FailedDomainListFallsBackToLookupsAsBefore) {
  // The anchored pattern fails the list alone and leaves the root lookups working.
  fake.AddFault({{"method", "GET"},
                 {"pathRegex", "^/dns$"},
                 {"status", 500},
                 {"body", "<html>oops</html>"},
                 {"contentType", "text/html"}});
  // The first host is a lone lookup, the second tries the list and falls back, and the last two go
  // straight to the service: four lookups, one list request.
  for (const char* host : {"a.zone.test", "b.zone.test", "c.other.example", "d.zone.test"}) {
    EXPECT_NE(MustResolve(host).ID, 0) << host;
  }
  EXPECT_EQ(fake.Requests(kListDomains), 1) << "a failed list is not asked for again";
  EXPECT_EQ(fake.Requests(kRootLookup), 4);
}

}  // namespace
}  // namespace ruvo::provider
