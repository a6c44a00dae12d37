// What a Client tells its observer of each exchange, and that the bodies it
// hands over carry neither the API key nor a domain's token.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "tests/unit/client/local_server.h"

namespace ruvo::client {
namespace {

// The answer to a POST quotes this key, so the tests can tell that it was masked in what the
// observer gets.
constexpr const char* kKey = "k3y-secret";
constexpr const char* kDomain =
    R"({"id":1,"name":"zone.test","token":"tok-zone","ipv4Address":"192.0.2.1"})";

// An exchange as observed, with owned copies of its texts.
struct Seen {
  std::string method, path, failure, requestBody, responseBody;
  long status;
  size_t requestBytes, responseBytes;
  std::chrono::microseconds duration;
};

// Collects exchanges behind a lock. The callback keeps a pointer to this object, so it must
// outlive the client; the tests declare it first, and it is destroyed after the client.
class Observed {
 public:
  Observer observer(bool wantsBodies) {
    return {
        .onExchange =
            [this](const Exchange& e) {
              std::lock_guard lock(mu_);
              seen_.push_back({std::string(e.method), std::string(e.path), std::string(e.failure),
                               std::string(e.requestBody), std::string(e.responseBody), e.status,
                               e.requestBytes, e.responseBytes, e.duration});
            },
        .wantsBodies = wantsBodies};
  }
  // Returns a copy made under the lock, so a test can read it without holding mu_.
  std::vector<Seen> seen() const {
    std::lock_guard lock(mu_);
    return seen_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<Seen> seen_;
};

// Chooses the answer by method: a POST gets 400 with the key in its message, other requests get
// kDomain. LocalServer holds a mutex and cannot be moved, so it must be returned as a temporary,
// built directly in the caller's variable.
testing::LocalServer domainServer() {
  return testing::LocalServer([](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST") {
      res.status = 400;
      res.set_content(std::string(R"({"exception":{"statusCode":400,"type":"Validation",)") +
                          R"("message":"bad request with key )" + kKey + R"("}})",
                      "application/json");
      return;
    }
    res.set_content(kDomain, "application/json");
  });
}

TEST(Observer, SeesEveryExchangeWithItsFigures) {
  auto server = domainServer();
  Observed observed;
  auto client =
      Client::New(kKey, {WithBaseURL(server.url()), WithObserver(observed.observer(true))});

  ASSERT_FALSE(client->GetDomainByID({}, 1).error());
  DNSRecordRequest record{.NodeName = "www", .RecordType = "A", .Content = "192.0.2.9"};
  // The refusal is wanted here: a 400 is not tried again, so the two calls give two exchanges in
  // call order.
  EXPECT_TRUE(client->CreateDNSRecord({}, 1, record).error());

  const std::vector<Seen> seen = observed.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "/dns/1");
  EXPECT_EQ(seen[0].status, 200);
  EXPECT_EQ(seen[0].requestBytes, 0u);
  // Counts the body as received: the token tok-zone has 8 characters and its mask 10, so
  // responseBody is two longer than this figure.
  EXPECT_EQ(seen[0].responseBytes, std::string(kDomain).size());
  EXPECT_GT(seen[0].duration.count(), 0);
  EXPECT_EQ(seen[0].requestBody, "");
  EXPECT_EQ(seen[0].responseBody,
            R"({"id":1,"name":"zone.test","token":"[REDACTED]","ipv4Address":"192.0.2.1"})");

  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].path, "/dns/1/record");
  EXPECT_EQ(seen[1].status, 400);
  EXPECT_EQ(seen[1].requestBytes, seen[1].requestBody.size());
  EXPECT_NE(seen[1].requestBody.find("\"nodeName\":\"www\""), std::string::npos);
  EXPECT_NE(seen[1].responseBody.find("bad request with key [REDACTED]"), std::string::npos);
  // A 400 is still an answer, so failure stays empty for both exchanges.
  for (const Seen& s : seen) {
    EXPECT_EQ(s.failure, "");
    EXPECT_EQ((s.requestBody + s.responseBody).find(kKey), std::string::npos);
    EXPECT_EQ(s.responseBody.find("tok-zone"), std::string::npos);
  }
}

TEST(Observer, BodiesOnlyWhenAskedFor) {
  auto server = domainServer();
  Observed observed;
  auto client =
      Client::New(kKey, {WithBaseURL(server.url()), WithObserver(observed.observer(false))});
  ASSERT_FALSE(client->GetDomainByID({}, 1).error());
  const std::vector<Seen> seen = observed.seen();
  ASSERT_EQ(seen.size(), 1u);
  // The size is reported even when the body is withheld.
  EXPECT_EQ(seen[0].responseBytes, std::string(kDomain).size());
  EXPECT_EQ(seen[0].responseBody, "");
}

TEST(Observer, SeesAnExchangeWithoutAnswer) {
  std::string url;
  {
    auto server = domainServer();
    url = server.url();
  }  // nothing listens there any more
  Observed observed;
  // With no retries there is one exchange, and the error carries no count of attempts in front, so
  // it can equal the observed failure word for word.
  auto client = Client::New(kKey, {WithBaseURL(url), WithObserver(observed.observer(true)),
                                   WithRetryBudget({.maxRetries = 0})});
  const Error err = client->GetDomainByID({}, 1).error();
  ASSERT_TRUE(err);
  const std::vector<Seen> seen = observed.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].status, 0);
  EXPECT_EQ(seen[0].failure, err.Text());
  EXPECT_EQ(seen[0].responseBytes, 0u);
}

}  // namespace
}  // namespace ruvo::client
