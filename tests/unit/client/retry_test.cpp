// What the client tries again and how long it waits: the decision and the
// backoff as values, then the request loop against a server inside the test
// whose answers each case scripts in order.
#include "internal/ruvoclient/retry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"
#include "tests/unit/client/local_server.h"

namespace ruvo::client {
namespace {

using namespace std::chrono_literals;
using testing::LocalServer;

// Puts each outcome to ShouldRetry twice, as a request that may be repeated freely and as a
// create. A create is repeated after a 429 or a connection that was never made; after a gateway
// error or a connection lost once the request was sent, the record may already exist, and a repeat
// could make a second one.
TEST(Retry, WhatIsTriedAgain) {
  struct Case {
    const char* name;
    AttemptOutcome outcome;
    bool repeatable, create;
  };
  // Status 0 stands for no answer; the two flags after it then tell the connection cases apart.
  const std::vector<Case> cases = {
      {"429", {429}, true, true},
      {"502", {502}, true, false},
      {"503", {503}, true, false},
      {"504", {504}, true, false},
      {"500", {500}, false, false},
      {"404", {404}, false, false},
      {"401", {401}, false, false},
      {"no connection", {0, false, true}, true, true},
      {"connection lost after sending", {0, true, true}, true, false},
      {"certificate refused, unsupported URL", {0, false, false}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldRetry(c.outcome, Repeatable::Always), c.repeatable) << c.name;
    EXPECT_EQ(ShouldRetry(c.outcome, Repeatable::IfNotActedUpon), c.create) << c.name;
  }
}

TEST(Retry, BackoffHonoursRetryAfterElseJittersBelowADoublingCeiling) {
  // The ceiling starts at baseDelay and doubles with each attempt, and the last argument picks a
  // fraction of it: attempt 2 gives 1000 ms * 0.999 = 999 ms, attempt 4 gives 4000 ms * 0.5 = 2000
  // ms. By attempt 20 the doubling is far past maxDelay, so 30 s is halved instead.
  const RetryBudget budget{.baseDelay = 500ms, .maxDelay = 30s};
  EXPECT_EQ(BackoffDelay(1, budget, 7s, 0.5), 7000ms);
  EXPECT_EQ(BackoffDelay(1, budget, 600s, 0.5), 600000ms);  // the service's, not capped
  EXPECT_EQ(BackoffDelay(1, budget, 0s, 0.0), 0ms);  // "Retry-After: 0" gives no wait of its own
  // 499.5 ms is cut to whole milliseconds, not rounded up.
  EXPECT_EQ(BackoffDelay(1, budget, std::nullopt, 0.999), 499ms);
  EXPECT_EQ(BackoffDelay(2, budget, std::nullopt, 0.999), 999ms);
  EXPECT_EQ(BackoffDelay(4, budget, std::nullopt, 0.5), 2000ms);
  EXPECT_EQ(BackoffDelay(20, budget, std::nullopt, 0.5), 15000ms);  // half of maxDelay
}

struct Answer {
  int status;
  std::string body;
  std::string retryAfter;  // header value, none when empty
};

// Answers each request with the next scripted answer; the last one repeats.
class SequenceServer {
 public:
  // The handler captures this and may run as soon as server_ is built, which is why the answers
  // must be in place by then. The list must not be empty, since size() - 1 would wrap round.
  explicit SequenceServer(std::vector<Answer> answers)
      : answers_(std::move(answers)),
        server_([this](const httplib::Request&, httplib::Response& res) {
          std::lock_guard lock(mu_);
          // With two answers, successive requests take indexes 0, 1, 1 and so on. The lock keeps
          // parallel requests from taking the same turn.
          const Answer& a = answers_[std::min(next_++, answers_.size() - 1)];
          res.status = a.status;
          if (!a.retryAfter.empty()) res.set_header("Retry-After", a.retryAfter);
          res.set_content(a.body, "application/json");
        }) {}

  std::string url() const { return server_.url(); }
  size_t requests() const { return server_.requests().size(); }

 private:
  std::mutex mu_;
  std::vector<Answer> answers_;
  size_t next_ = 0;
  LocalServer server_;  // last: its thread reads the fields above
};

constexpr const char* kRecord =
    R"({"statusCode":200,"id":5,"domainId":1,"nodeName":"a","recordType":"TXT","content":"x","ttl":300})";
// Not JSON, like the page a gateway sends in place of the service's own error.
constexpr const char* kHTML = "<html>busy</html>";
constexpr const char* kUnauthorized =
    R"({"statusCode":401,"exception":{"statusCode":401,"type":"Unauthorized","message":"Invalid API key."}})";

// Three retries allow four attempts; the 1 ms base keeps the client's own backoff too short to
// slow the tests.
const RetryBudget kQuick{.maxRetries = 3, .baseDelay = 1ms, .maxDelay = 5s};

// Builds a client for the scripted server. When retries is given, it is filled from the onRetry
// callback and must outlive the client's requests.
std::shared_ptr<const Client> clientFor(const SequenceServer& server, const RetryBudget& budget,
                                        std::vector<Retry>* retries = nullptr) {
  std::vector<Option> options{WithBaseURL(server.url()), WithRetryBudget(budget)};
  if (retries != nullptr) {
    // Shared with the callback, which lives on in the client after this function returns.
    auto mu = std::make_shared<std::mutex>();
    options.push_back(WithObserver({.onRetry = [retries, mu](const Retry& r) {
      std::lock_guard lock(*mu);
      retries->push_back(r);
    }}));
  }
  return Client::New("retry-key", options);
}

DNSRecordRequest txtRecord() { return {.NodeName = "a", .RecordType = "TXT", .Content = "x"}; }

TEST(RetryLoop, ReadsAndUpdatesOutlastGatewayErrors) {
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "update" : "read");
    // Three failures and then a success use up kQuick's retries exactly: one more failure would
    // end in an error.
    SequenceServer server({{503, kHTML}, {502, kHTML}, {504, kHTML}, {200, kRecord}});
    std::vector<Retry> retries;
    auto client = clientFor(server, kQuick, &retries);
    const Result<DNSRecord> got =
        update ? client->UpdateDNSRecord({}, 1, 5, txtRecord()) : client->GetDNSRecord({}, 1, 5);
    ASSERT_FALSE(got.error()) << got.error().Text();
    EXPECT_EQ(got.value().ID, 5);
    EXPECT_EQ(server.requests(), 4u);
    ASSERT_EQ(retries.size(), 3u);
    // Attempts count from 1, and a retry reports the status of the attempt that failed, not of the
    // one to come.
    EXPECT_EQ(retries[0].attempt, 1);
    EXPECT_EQ(retries[0].status, 503);
    EXPECT_EQ(retries[2].status, 504);
  }
}

TEST(RetryLoop, ACreateIsRepeatedOnlyWhereTheServiceCannotHaveActed) {
  {
    // A 429 means the request was turned away, so sending the create again cannot make a
    // duplicate; Retry-After 0 keeps the wait short.
    SequenceServer server({{429, "", "0"}, {201, kRecord}});
    const Result<DNSRecord> made = clientFor(server, kQuick)->CreateDNSRecord({}, 1, txtRecord());
    ASSERT_FALSE(made.error()) << made.error().Text();
    EXPECT_EQ(server.requests(), 2u);
  }
  {
    // A 502 does not tell whether the service acted, so the create is not repeated although a 201
    // is waiting, and the error says the outcome is unknown.
    SequenceServer server({{502, kHTML}, {201, kRecord}});
    const Result<DNSRecord> made = clientFor(server, kQuick)->CreateDNSRecord({}, 1, txtRecord());
    ASSERT_TRUE(made.error());
    EXPECT_TRUE(IsOutcomeUnknown(made.error())) << made.error().Text();
    EXPECT_EQ(server.requests(), 1u);
  }
  {
    // Keeps the address of a server that is gone by the time the client connects. Nothing could be
    // sent, so the create is tried four times and its outcome is known: no record was made.
    std::string nothingListens;
    {
      SequenceServer gone({{200, kRecord}});
      nothingListens = gone.url();
    }
    std::vector<Option> options{WithBaseURL(nothingListens), WithRetryBudget(kQuick)};
    const Result<DNSRecord> made = Client::New("k", options)->CreateDNSRecord({}, 1, txtRecord());
    ASSERT_TRUE(made.error());
    EXPECT_FALSE(IsOutcomeUnknown(made.error())) << made.error().Text();
    EXPECT_EQ(made.error().Text().rfind("after 4 attempts: ", 0), 0u) << made.error().Text();
  }
}

TEST(RetryLoop, TheBudgetEndsRetriesAndTheErrorCountsTheAttempts) {
  // The single answer repeats, so two retries make three requests before the error is returned.
  SequenceServer server({{503, kHTML}});
  const Result<DNSRecord> got =
      clientFor(server, {.maxRetries = 2, .baseDelay = 1ms})->GetDNSRecord({}, 1, 5);
  ASSERT_TRUE(got.error());
  EXPECT_EQ(got.error().Text(),
            "after 3 attempts: ruvo API returned status 503: <html>busy</html>");
  EXPECT_EQ(server.requests(), 3u);

  // A wait that would end past the time budget is not begun.
  SequenceServer slow({{429, "", "30"}});
  const auto began = std::chrono::steady_clock::now();
  // The 30 s asked for exceed the 10 s budget, so the call ends after one request with its five
  // retries unused.
  const Result<DNSRecord> late =
      clientFor(slow, {.maxRetries = 5, .maxElapsed = 10s})->GetDNSRecord({}, 1, 5);
  ASSERT_TRUE(late.error());
  EXPECT_EQ(slow.requests(), 1u);
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
}

TEST(RetryLoop, RetryAfterIsWaitedOutAndAStopEndsTheWaitAtOnce) {
  SequenceServer server({{429, "", "1"}, {200, kRecord}});
  auto begin = std::chrono::steady_clock::now();
  ASSERT_FALSE(clientFor(server, kQuick)->GetDNSRecord({}, 1, 5).error());
  // A little under the full second, to allow for timer granularity.
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 950ms);

  SequenceServer busy({{503, kHTML, "60"}});
  stop::Source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  begin = std::chrono::steady_clock::now();
  const Result<DNSRecord> got = clientFor(busy, kQuick)->GetDNSRecord(stop.get_token(), 1, 5);
  // Joined before the assertion: a failing ASSERT returns from the test, and destroying a joinable
  // thread ends the process.
  stopper.join();
  ASSERT_TRUE(got.error());
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
  EXPECT_EQ(busy.requests(), 1u);
}

// No request waits past its budget: a Retry-After beyond what is left of
// it fails the request at once, and so does every request the pause it set
// would hold past its own budget; a pause that fits is waited out.
TEST(RetryLoop, ARetryAfterBeyondTheBudgetFailsAtOnceNamingBoth) {
  SequenceServer server({{429, "", "3600"}, {200, kRecord}});
  RetryBudget budget = kQuick;
  budget.maxElapsed = 60s;
  // The error quotes this name, so the message points at the setting that set the limit.
  budget.maxElapsedName = "retry_timeout";
  auto client = clientFor(server, budget);
  const auto begin = std::chrono::steady_clock::now();
  const Result<DNSRecord> got = client->GetDNSRecord({}, 1, 5);
  ASSERT_TRUE(got.error());
  EXPECT_TRUE(got.error().Text().starts_with(
      "Ruvo asked to wait 3600 s before further requests (Retry-After), longer than "
      "retry_timeout allows (60 s per request, 60 s left): not waiting: ruvo API returned "
      "status 429"))
      << got.error().Text();

  // Another request meets the pause the first one left.
  const Result<DNSRecord> next = client->GetDNSRecord({}, 1, 5);
  // This call never reached the server, so its error comes from the shared pause alone. The
  // wording is checked in two pieces, leaving open what stands between them.
  ASSERT_TRUE(next.error());
  EXPECT_TRUE(
      next.error().Text().starts_with("Ruvo asked to wait 3600 s before further requests "
                                      "(Retry-After"))
      << next.error().Text();
  EXPECT_NE(next.error().Text().find("retry_timeout allows (60 s per request"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
  EXPECT_EQ(server.requests(), 1u) << "the paused request is not sent";
  // Nothing was sent, so nothing can have been changed.
  EXPECT_FALSE(IsOutcomeUnknown(next.error()));

  // A Retry-After longer than a backoff may be but within the budget is waited out.
  SequenceServer fits({{429, "", "2"}, {200, kRecord}});
  // maxDelay limits the client's own backoff, not the wait the service asks for: 2 s are waited
  // although maxDelay is 1 s.
  RetryBudget shortBackoff = kQuick;
  shortBackoff.maxDelay = 1s;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_FALSE(clientFor(fits, shortBackoff)->GetDNSRecord({}, 1, 5).error());
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1900ms);
}

TEST(RetryLoop, ABudgetTooLargeForTheClockNeverEndsRetries) {
  SequenceServer server({{503, kHTML}, {200, kRecord}});
  RetryBudget budget = kQuick;
  // Added to the current time, this would overflow a clock that counts nanoseconds; such a budget
  // must act as no limit, so the 503 is still retried.
  budget.maxElapsed = std::chrono::milliseconds::max();
  EXPECT_FALSE(clientFor(server, budget)->GetDNSRecord({}, 1, 5).error());
  EXPECT_EQ(server.requests(), 2u);
}

TEST(RetryLoop, ARefusedKeyIsNeverSentAgain) {
  SequenceServer server({{401, kUnauthorized}, {200, kRecord}});
  auto client = clientFor(server, kQuick);
  const Error first = client->GetDNSRecord({}, 1, 5).error();
  ASSERT_TRUE(first);
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(FindAPIError(first), nullptr);
  EXPECT_EQ(FindAPIError(first)->StatusCode, 401);
  // A different read and a create get the stored refusal back with the same text. Had either gone
  // out, the server would have answered 200 and counted a second request.
  for (const Error& again :
       {client->ListDomains({}).error(), client->CreateDNSRecord({}, 1, txtRecord()).error()}) {
    EXPECT_EQ(again.Text(), first.Text());
  }
  EXPECT_EQ(server.requests(), 1u);
}

// Parallel first requests: the key goes out once; refused, every caller
// gets the refusal, accepted, the others go out at once.
TEST(RetryLoop, ParallelRequestsTryTheKeyOnce) {
  // The 200 ms delay in the handler holds the first answer back, so the other callers arrive while
  // the key is still untried.
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "accepted");
    LocalServer server([refused](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(200ms);
      res.status = refused ? 401 : 200;
      res.set_content(refused ? kUnauthorized : kRecord, "application/json");
    });
    auto client = Client::New("k", {WithBaseURL(server.url())});
    // Sized before the threads start, so each writes its own slot without a lock and no slot
    // moves.
    std::vector<std::string> errors(8);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < errors.size(); ++i) {
      callers.emplace_back([&, i] { errors[i] = client->GetDNSRecord({}, 1, 5).error().Text(); });
    }
    for (auto& t : callers) t.join();
    // Refused, one request serves eight callers; accepted, the eight callers make eight requests,
    // the first included.
    EXPECT_EQ(server.requests().size(), refused ? 1u : errors.size());
    for (const std::string& err : errors) {
      EXPECT_EQ(err, refused ? "ruvo API error 401 (Unauthorized): Invalid API key." : "");
    }
  }
}

}  // namespace
}  // namespace ruvo::client
