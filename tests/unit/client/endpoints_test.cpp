// Every operation against the fake service, on success and on failure.
#include <gtest/gtest.h>

#include "internal/ruvoclient/client.h"
#include "tests/unit/client/fake_ruvo_process.h"

namespace ruvo::client {
namespace {

using nlohmann::json;
using testing::FakeRuvo;

// One fake service process serves the whole suite, because starting it means launching a child and
// waiting until it listens. Its records, request log and faults outlive a single test, so the
// reset before each test is what lets bodies rely on the seeded data and on exact request counts.
// Tests call the real client over HTTP and then read the fake's log to check what was sent.
class EndpointsTest : public ::testing::Test {
 protected:
  // The key given here must equal the default argument of client(). Otherwise the calls made with
  // that default would be answered with 401.
  static void SetUpTestSuite() { fake_ = new FakeRuvo("test-api-key"); }
  static void TearDownTestSuite() {
    delete fake_;
    fake_ = nullptr;
  }
  // Drops the records, log entries and faults of the previous test. Without it, checks such as
  // three stored records or one logged request would depend on the test order.
  void SetUp() override { fake_->Reset(); }

  // The base URL gets a trailing slash on purpose: the logged paths must still read "/dns" and not
  // "//dns". The cancellation test checks the same join in its error text, and the HTML test
  // passes the URL without the slash.
  static std::shared_ptr<const Client> client(const std::string& apiKey = "test-api-key") {
    return Client::New(apiKey, {WithBaseURL(fake_->url() + "/")});
  }
  // The API requests the fake saw since the test began.
  static json log() { return fake_->Log(); }

  // The ASSERT macros return from this helper only, so after a failure here the calling test
  // carries on. They also require the helper to return void. The null check has to come before the
  // field checks, which dereference the pointer.
  static void expectAPIError(const Error& err, int64_t status, const std::string& type,
                             const std::string& message) {
    ASSERT_TRUE(err);
    const APIError* api = FindAPIError(err);
    ASSERT_NE(api, nullptr) << err.Text();
    EXPECT_EQ(api->StatusCode, status);
    EXPECT_EQ(api->Type, type);
    EXPECT_EQ(api->Message, message);
  }

  // Content is optional so that a test can tell an unset value (nullopt) from a blank one. TTL,
  // state and group keep their defaults unless the test sets them afterwards.
  static DNSRecordRequest request(std::string node, std::string type,
                                  std::optional<std::string> content) {
    DNSRecordRequest req;
    req.NodeName = std::move(node);
    req.RecordType = std::move(type);
    req.Content = std::move(content);
    return req;
  }

  // Owned by the suite: created in SetUpTestSuite, deleted and cleared in TearDownTestSuite. It is
  // static because those two hooks run without a fixture object.
  static FakeRuvo* fake_;
};

FakeRuvo* EndpointsTest::fake_ = nullptr;

TEST_F(EndpointsTest, ListDomainsReturnsEveryDomainWithItsFields) {
  // The empty braces are a default stop token, which nothing cancels. The cancellation test at the
  // end passes one from a real source.
  Result<std::vector<Domain>> got = client()->ListDomains({});
  ASSERT_FALSE(got.error()) << got.error().Text();
  ASSERT_EQ(got.value().size(), 3u);
  const Domain& zone = got.value()[0];
  EXPECT_EQ(zone.ID, 1);
  EXPECT_EQ(zone.Name, "zone.test");
  EXPECT_EQ(zone.UnicodeName, "zone.test");
  EXPECT_EQ(zone.Token, "tok-zone");
  EXPECT_EQ(zone.State, "active");
  EXPECT_EQ(zone.Group, "grp");
  EXPECT_EQ(zone.IPv4Address, "192.0.2.1");
  EXPECT_EQ(zone.IPv6Address, "2001:db8::1");
  EXPECT_EQ(zone.TTL, 3600);
  EXPECT_TRUE(zone.IPv4);
  EXPECT_TRUE(zone.IPv6);
  EXPECT_FALSE(zone.DNSSEC);
  EXPECT_EQ(zone.CreatedOn, "2024-01-01T00:00:00Z");
  EXPECT_EQ(zone.UpdatedOn, "2024-01-02T00:00:00Z");
  EXPECT_EQ(got.value()[1].Name, "noaddr.test");
  // A domain without an address decodes to an empty string and does not fail the list.
  EXPECT_EQ(got.value()[1].IPv4Address, "");
  EXPECT_EQ(got.value()[2].Name, "other.example");

  // One entry shows that the list came from a single request, and the size assertion guards the
  // indexing below.
  const json requests = log();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"], "GET");
  EXPECT_EQ(requests[0]["path"], "/dns");
  EXPECT_EQ(requests[0]["apiKeyPresent"], true);
}

TEST_F(EndpointsTest, GetDomainByID) {
  Result<Domain> got = client()->GetDomainByID({}, 3);
  ASSERT_FALSE(got.error()) << got.error().Text();
  EXPECT_EQ(got.value().ID, 3);
  EXPECT_EQ(got.value().Name, "other.example");
  EXPECT_EQ(got.value().IPv4Address, "198.51.100.1");
  EXPECT_EQ(got.value().TTL, 600);

  // A failure must show on both sides of the Result: the error holds the service's status, type
  // and message, and ok() is false.
  Result<Domain> missing = client()->GetDomainByID({}, 99);
  expectAPIError(missing.error(), 404, "Not Found", "Domain not found.");
  EXPECT_FALSE(missing.ok()) << "a failed call has no value";
}

TEST_F(EndpointsTest, GetRootDomainFindsTheLongestMatchingZone) {
  // The third host differs from its zone in letter case and has two extra labels, yet it resolves
  // to domain 1. The second is the zone name itself, which counts as its own root.
  const struct {
    std::string hostname;
    int64_t id;
    std::string name;
  } cases[] = {
      {"www.zone.test", 1, "zone.test"},
      {"zone.test", 1, "zone.test"},
      {"Deep.Node.ZONE.Test", 1, "zone.test"},
      {"host.other.example", 3, "other.example"},
  };
  for (const auto& c : cases) {
    Result<RootDomain> got = client()->GetRootDomain({}, c.hostname);
    ASSERT_FALSE(got.error()) << c.hostname << ": " << got.error().Text();
    EXPECT_EQ(got.value().ID, c.id) << c.hostname;
    EXPECT_EQ(got.value().Name, c.name) << c.hostname;
  }
  Result<RootDomain> none = client()->GetRootDomain({}, "nowhere.invalid");
  expectAPIError(none.error(), 404, "Not Found", "No root domain found for hostname.");
  EXPECT_FALSE(none.ok()) << "a failed call has no value";
}

TEST_F(EndpointsTest, GetRootDomainEscapesTheHostname) {
  // The hostname has to stay one path segment. A raw slash would split it and a raw question mark
  // would start a query, so they travel as %2F and %3F. The leading space is kept as %20, not
  // trimmed, and a non-ASCII letter is escaped byte by byte: C3 A9 becomes %C3%A9.
  const struct {
    std::string hostname;
    std::string path;
  } cases[] = {
      {"www.zone.test", "/dns/getroot/www.zone.test"},
      {"a/b.zone.test", "/dns/getroot/a%2Fb.zone.test"},
      {" x?y.zone.test", "/dns/getroot/%20x%3Fy.zone.test"},
      {"\xc3\xa9.zone.test", "/dns/getroot/%C3%A9.zone.test"},
  };
  for (const auto& c : cases) {
    Result<RootDomain> got = client()->GetRootDomain({}, c.hostname);
    EXPECT_FALSE(got.error()) << c.hostname << ": " << got.error().Text();
  }
  // The calls ran one after another, so log entry i belongs to case i. The size assertion comes
  // first because the loop indexes the log by case.
  const json requests = log();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(requests[i]["path"], cases[i].path);
}

TEST_F(EndpointsTest, GetRootDomainRefusesAnIncompleteAnswer) {
  // Each body arrives with HTTP status 200 but lacks a usable id or name: a zero id, an absent
  // name, an empty name, no body, and white space alone. None of them may pass as a found domain.
  for (const std::string body :
       {R"({"statusCode":200,"id":0,"domainName":"zone.test"})", R"({"statusCode":200,"id":1})",
        R"({"id":1,"domainName":""})", "", "  \n"}) {
    fake_->AddFault(
        {{"method", "GET"}, {"pathRegex", "^/dns/getroot/"}, {"status", 200}, {"body", body}});
    Result<RootDomain> got = client()->GetRootDomain({}, "www.zone.test");
    ASSERT_TRUE(got.error()) << body;
    EXPECT_EQ(got.error().Text(), "ruvo API returned an incomplete root domain response");
    // The service reported no error of its own here, so the client's complaint must not look like
    // an API error.
    EXPECT_EQ(FindAPIError(got.error()), nullptr);
    EXPECT_FALSE(got.ok()) << "a failed call has no value";
  }
}

TEST_F(EndpointsTest, ListDNSRecordsNormalisesEveryRecord) {
  Result<std::vector<DNSRecord>> got = client()->ListDNSRecords({}, 1);
  ASSERT_FALSE(got.error()) << got.error().Text();
  ASSERT_EQ(got.value().size(), 3u);
  EXPECT_EQ(got.value()[0].ID, 100);
  EXPECT_EQ(got.value()[0].DomainID, 1);
  EXPECT_EQ(got.value()[0].DomainName, "zone.test");
  EXPECT_EQ(got.value()[0].NodeName, "www");
  EXPECT_EQ(got.value()[0].Hostname, "www.zone.test");
  EXPECT_EQ(got.value()[0].RecordType, "A");
  EXPECT_EQ(got.value()[0].Content, "192.0.2.10");
  EXPECT_EQ(got.value()[0].TTL, 300);
  EXPECT_TRUE(got.value()[0].State);
  // The MX content carries priority and target in one string, "10 mail.zone.test.", with the
  // trailing dot. This record's hostname is the bare zone name, with no node label in front.
  EXPECT_EQ(got.value()[1].Content, "10 mail.zone.test.");
  EXPECT_EQ(got.value()[1].Hostname, "zone.test");
  EXPECT_EQ(got.value()[2].Content, "10 60 5060 sip.zone.test.");  // not zone-file form

  // Domain 2 exists but has no records, which is a success with an empty list. The unknown domain
  // 42 below is a 404, so callers can tell the two apart.
  Result<std::vector<DNSRecord>> empty = client()->ListDNSRecords({}, 2);
  ASSERT_FALSE(empty.error());
  EXPECT_TRUE(empty.value().empty());

  Result<std::vector<DNSRecord>> missing = client()->ListDNSRecords({}, 42);
  expectAPIError(missing.error(), 404, "Not Found", "Domain not found.");
  EXPECT_FALSE(missing.ok()) << "a failed call has no value";
}

TEST_F(EndpointsTest, GetDNSRecord) {
  Result<DNSRecord> got = client()->GetDNSRecord({}, 1, 101);
  ASSERT_FALSE(got.error()) << got.error().Text();
  EXPECT_EQ(got.value().ID, 101);
  EXPECT_EQ(got.value().RecordType, "MX");
  EXPECT_EQ(got.value().Content, "10 mail.zone.test.");
  EXPECT_EQ(got.value().UpdatedOn, "2024-01-02T00:00:00Z");

  expectAPIError(client()->GetDNSRecord({}, 1, 999).error(), 404, "Not Found",
                 "DNS record not found.");
  // Record 101 exists, but under domain 1. Asking for it through domain 3 gives the same 404 as an
  // unknown id.
  expectAPIError(client()->GetDNSRecord({}, 3, 101).error(), 404, "Not Found",
                 "DNS record not found.");
}

TEST_F(EndpointsTest, CreateSendsThePayloadAndNormalisesTheAnswer) {
  // Each case pairs a request with the exact JSON sent and the record read back. Type and content
  // are trimmed and the type is upper-cased, so " TxT " goes out as "TXT". The type then picks the
  // member that carries the content: content for TXT, ipv4Address for A, ipv6Address for AAAA,
  // host for CNAME. In the CNAME case the content wins over the separate "dropped.example", the
  // unset TTL, state and group are left out, and the answer has a trailing dot.
  const struct {
    DNSRecordRequest req;
    std::string sent;
    std::string type, content, host;
  } cases[] = {
      {request("txt", " TxT ", "  hello world  "),
       R"({"nodeName":"txt","recordType":"TXT","content":"hello world"})", "TXT", "hello world",
       ""},
      {request("v4", "a", " 192.0.2.55 "),
       R"({"nodeName":"v4","recordType":"A","ipv4Address":"192.0.2.55"})", "A", "192.0.2.55", ""},
      {request("v6", "AAAA", "2001:db8::55"),
       R"({"nodeName":"v6","recordType":"AAAA","ipv6Address":"2001:db8::55"})", "AAAA",
       "2001:db8::55", ""},
      {{"alias", " cname ", "target.example", 0, std::nullopt, "", "dropped.example"},
       R"({"nodeName":"alias","recordType":"CNAME","host":"target.example"})",
       "CNAME",
       "target.example.",
       "target.example."},
  };
  for (const auto& c : cases) {
    // SetUp runs once per test, not per case, so the loop resets the fake itself. The check for
    // exactly one logged request depends on it.
    fake_->Reset();
    Result<DNSRecord> got = client()->CreateDNSRecord({}, 1, c.req);
    ASSERT_FALSE(got.error()) << c.sent << ": " << got.error().Text();
    // Created records get ids from 1000 up, clear of seeded ones such as 100 and 101.
    EXPECT_GE(got.value().ID, 1000);
    EXPECT_EQ(got.value().DomainID, 1);
    EXPECT_EQ(got.value().RecordType, c.type);
    EXPECT_EQ(got.value().Content, c.content);
    EXPECT_EQ(got.value().Host, c.host);
    EXPECT_EQ(got.value().TTL, 3600);  // the service's default
    EXPECT_TRUE(got.value().State);
    EXPECT_FALSE(got.value().UpdatedOn.empty());
    const json requests = log();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/dns/1/record");
    // The body is compared as text, so member order and left-out members count as well as the
    // values.
    EXPECT_EQ(requests[0]["body"], c.sent);
    EXPECT_EQ(requests[0]["headers"]["content-type"], "application/json");
  }
}

TEST_F(EndpointsTest, CreateOfADynamicRecordIsRefusedWithoutAnAddress) {
  // An unset content and a blank one end the same way: the address member is left out of the body.
  // The client does not refuse the request itself; both requests reach the service, which answers
  // 400 and stores nothing, so the seeded three records remain.
  expectAPIError(client()->CreateDNSRecord({}, 1, request("dyn", "A", std::nullopt)).error(), 400,
                 "Validation Exception", "IPv4Address is required.");
  expectAPIError(client()->CreateDNSRecord({}, 1, request("dyn", "aaaa", " ")).error(), 400,
                 "Validation Exception", "IPv6Address is required.");
  const json requests = log();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["body"], R"({"nodeName":"dyn","recordType":"A"})");
  EXPECT_EQ(requests[1]["body"], R"({"nodeName":"dyn","recordType":"AAAA"})");
  EXPECT_EQ(fake_->Records().size(), 3u);
}

TEST_F(EndpointsTest, CreateReportsAnExceptionInASuccessfulAnswer) {
  // The HTTP status is 201 and the body even has an id, but the embedded exception decides. The
  // caller sees 409 from the exception, not 201, and gets no record.
  fake_->AddFault(
      {{"method", "POST"},
       {"status", 201},
       {"body",
        R"({"id":5,"exception":{"statusCode":409,"type":"Conflict","message":"exists"}})"}});
  Result<DNSRecord> got = client()->CreateDNSRecord({}, 1, request("x", "TXT", "v"));
  expectAPIError(got.error(), 409, "Conflict", "exists");
  EXPECT_FALSE(got.ok()) << "a failed call has no value";
}

TEST_F(EndpointsTest, CreateFailsToEncodeInvalidUTF8WithoutSending) {
  // The byte FF can't occur in UTF-8, so encoding fails before a request goes out and the log
  // stays empty. The encoder's own error remains available as the cause.
  Result<DNSRecord> got = client()->CreateDNSRecord({}, 1, request("x", "TXT", "bad \xff byte"));
  ASSERT_TRUE(got.error());
  // Calling rfind with position 0 matches at the start only, so this is a prefix test that leaves
  // the encoder's wording open.
  EXPECT_EQ(got.error().Text().rfind("failed to encode ruvo API request: ", 0), 0u)
      << got.error().Text();
  EXPECT_TRUE(got.error().Cause());
  EXPECT_TRUE(log().empty());
}

TEST_F(EndpointsTest, UpdateRewritesTheRecordThroughPost) {
  DNSRecordRequest req = request("www", "A", "192.0.2.99");
  req.TTL = 120;
  // An explicit false must be sent, unlike an unset state, which the create cases show being left
  // out. Dropping it would make it impossible to disable a record.
  req.State = false;
  req.Group = "g1";
  Result<DNSRecord> got = client()->UpdateDNSRecord({}, 1, 100, req);
  ASSERT_FALSE(got.error()) << got.error().Text();
  EXPECT_EQ(got.value().ID, 100);
  EXPECT_EQ(got.value().Content, "192.0.2.99");
  EXPECT_EQ(got.value().TTL, 120);
  EXPECT_FALSE(got.value().State);
  EXPECT_EQ(got.value().Group, "g1");

  // Reading the record again proves that the service stored the change and that the client did not
  // just echo the request.
  Result<DNSRecord> reread = client()->GetDNSRecord({}, 1, 100);
  ASSERT_FALSE(reread.error());
  EXPECT_EQ(reread.value().Content, "192.0.2.99");
  EXPECT_FALSE(reread.value().State);

  // The log is copied before the failing update below, so it holds the update and the reread only.
  const json requests = log();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "POST");
  EXPECT_EQ(requests[0]["path"], "/dns/1/record/100");
  EXPECT_EQ(
      requests[0]["body"],
      R"({"nodeName":"www","recordType":"A","ipv4Address":"192.0.2.99","ttl":120,"state":false,"group":"g1"})");

  expectAPIError(client()->UpdateDNSRecord({}, 1, 555, req).error(), 404, "Not Found",
                 "DNS record not found.");
}

TEST_F(EndpointsTest, DeleteRemovesTheRecord) {
  ASSERT_FALSE(client()->DeleteDNSRecord({}, 1, 100).error());
  expectAPIError(client()->GetDNSRecord({}, 1, 100).error(), 404, "Not Found",
                 "DNS record not found.");
  // Deleting the same record twice is not a silent success: the second call reports the service's
  // 404.
  expectAPIError(client()->DeleteDNSRecord({}, 1, 100).error(), 404, "Not Found",
                 "DNS record not found.");

  // This removal goes through the fake's control endpoint, so the client has no part in it. Its
  // own delete must still report the 404.
  fake_->DeleteRecordBehindTheBack(101);
  expectAPIError(client()->DeleteDNSRecord({}, 1, 101).error(), 404, "Not Found",
                 "DNS record not found.");

  // Later calls are in the log too, but the checks look at the first entry alone, the delete that
  // succeeded.
  const json requests = log();
  ASSERT_GE(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"], "DELETE");
  EXPECT_EQ(requests[0]["path"], "/dns/1/record/100");
  EXPECT_EQ(requests[0]["body"], "");
  // A delete has no body, so it must not announce a content type either.
  EXPECT_FALSE(requests[0]["headers"].contains("content-type"));
}

TEST_F(EndpointsTest, DeleteReportsAnExceptionInASuccessfulAnswer) {
  // As with create, an exception inside a 200 answer turns the delete into a failure, here with
  // status 423.
  fake_->AddFault(
      {{"method", "DELETE"},
       {"status", 200},
       {"body",
        R"({"statusCode":200,"exception":{"statusCode":423,"type":"Locked","message":"no"}})"}});
  expectAPIError(client()->DeleteDNSRecord({}, 1, 100).error(), 423, "Locked", "no");
  // A 204 answer has nothing to decode, and the empty body must count as success.
  fake_->AddFault({{"method", "DELETE"}, {"status", 204}, {"body", ""}});
  EXPECT_FALSE(client()->DeleteDNSRecord({}, 1, 100).error());
}

TEST_F(EndpointsTest, EveryOperationReportsAWrongKey) {
  auto wrong = client("wrong-key");
  const DNSRecordRequest req = request("x", "TXT", "v");
  // The calls run in the order listed, and each error is kept so that one loop can check them all.
  const Error errors[] = {
      wrong->ListDomains({}).error(),
      wrong->GetDomainByID({}, 1).error(),
      wrong->GetRootDomain({}, "zone.test").error(),
      wrong->ListDNSRecords({}, 1).error(),
      wrong->GetDNSRecord({}, 1, 100).error(),
      wrong->CreateDNSRecord({}, 1, req).error(),
      wrong->UpdateDNSRecord({}, 1, 100, req).error(),
      wrong->DeleteDNSRecord({}, 1, 100).error(),
  };
  for (const Error& err : errors) expectAPIError(err, 401, "Unauthorized", "Invalid API key.");
  // The flag says that a key was sent, not that it was right, so it is true even for these refused
  // requests.
  for (const json& entry : log()) EXPECT_TRUE(entry["apiKeyPresent"]);
  // The refused create and delete left the stored records as they were.
  EXPECT_EQ(fake_->Records().size(), 3u);
}

TEST_F(EndpointsTest, HTMLErrorPagesAreNotAPIErrors) {
  // The fault serves two answers and the client below may make two attempts, one plus one retry,
  // so both meet the 503. The path is anchored at both ends to match this record alone.
  fake_->AddFault({{"method", "GET"},
                   {"pathRegex", "^/dns/1/record/100$"},
                   {"status", 503},
                   {"body", "<html><body>Service Unavailable</body></html>\n"},
                   {"contentType", "text/html"},
                   {"count", 2}});
  auto once =
      Client::New("test-api-key",
                  {WithBaseURL(fake_->url()),
                   WithRetryBudget({.maxRetries = 1, .baseDelay = std::chrono::milliseconds(1)})});
  // The text counts the attempts and quotes the page without its final newline. HTML holds no
  // service error to extract, so FindAPIError finds nothing although the status is 503.
  const Error err = once->GetDNSRecord({}, 1, 100).error();
  EXPECT_EQ(err.Text(),
            "after 2 attempts: ruvo API returned status 503: <html><body>Service "
            "Unavailable</body></html>");
  EXPECT_EQ(FindAPIError(err), nullptr);
  EXPECT_FALSE(client()->GetDNSRecord({}, 1, 100).error());  // the fault applied twice
}

TEST_F(EndpointsTest, CancellationStopsAWaitingRequest) {
  // The answer is held back for 3000 ms and the stop comes after 200 ms, so the request should be
  // waiting when it is cancelled.
  fake_->AddFault({{"method", "GET"}, {"pathRegex", "^/dns$"}, {"delayMs", 3000}});
  stop::Source cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.request_stop();
  });
  const Error err = client()->ListDomains(cancel.get_token()).error();
  // The thread must be joined before it goes out of scope, since destroying a joinable std::thread
  // ends the program. It also uses the stop source by reference.
  canceller.join();
  EXPECT_EQ(err.Text(), "GET \"" + fake_->url() + "/dns\": request cancelled");
}

}  // namespace
}  // namespace ruvo::client
