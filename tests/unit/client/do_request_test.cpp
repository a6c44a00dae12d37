// The request routine's outcomes, headers and transport rules, against an
// HTTP server inside the test whose answers each case scripts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "internal/ruvoclient/client.h"
#include "tests/silent_listener.h"
#include "tests/unit/client/local_server.h"

namespace ruvo::client {
namespace {

using testing::LocalServer;

// A server that answers every request with the scripted status and body.
class ScriptedServer {
 public:
  // The handler runs on the server's thread while the test calls Answer from its own, hence the
  // lock around the three scripted fields.
  ScriptedServer()
      : server_([this](const httplib::Request&, httplib::Response& res) {
          std::lock_guard lock(mu_);
          res.status = status_;
          res.set_content(body_, contentType_);
        }) {}

  // The answer stays in force for every later request until the next call. All three fields change
  // under one lock, so a request never gets the status of one script with the body of another.
  void Answer(int status, std::string body, std::string contentType = "application/json") {
    std::lock_guard lock(mu_);
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(contentType);
  }
  LocalServer& server() { return server_; }

 private:
  std::mutex mu_;
  int status_ = 200;
  std::string body_;
  std::string contentType_;
  LocalServer server_;  // last: its thread reads the fields above
};

// One attempt per call: what is retried, and how, is retry_test.cpp's.
std::shared_ptr<const Client> clientFor(const std::string& url, std::string apiKey = "secret-key") {
  return Client::New(std::move(apiKey), {WithBaseURL(url), WithRetryBudget({.maxRetries = 0})});
}

// What a call should end in: success, an APIError, or a plain error, which
// may leave open whether the service carried the request out.
struct Outcome {
  enum Kind { Success, API, Plain } kind;
  APIError api{};
  // Used for Plain only and compared as a prefix, so a row may leave out the part of the text that
  // varies.
  std::string text{};
  bool outcomeUnknown = false;
};
Outcome success() { return {Outcome::Success}; }
Outcome apiError(int64_t status, std::string type, std::string message) {
  return {Outcome::API, {status, std::move(type), std::move(message)}};
}
// A plain error whose text starts with `prefix`.
Outcome plain(std::string prefix) { return {Outcome::Plain, {}, std::move(prefix)}; }
// A success answer without the domain asked for (GetDomainByID 7).
Outcome withoutDomain(const std::string& what) {
  return {Outcome::Plain, {}, "Ruvo answered GET /dns/7 without the domain: " + what};
}
// The same, from an answer that does not tell what the service did.
Outcome unanswered(std::string prefix) { return {Outcome::Plain, {}, std::move(prefix), true}; }

// The ASSERT macros return from this function only, so a caller's loop goes on with its next row
// after a failure; `label` tells which row it was.
void expectOutcome(const Error& err, const Outcome& want, const std::string& label) {
  switch (want.kind) {
    case Outcome::Success:
      EXPECT_FALSE(err) << label << ": " << err.Text();
      break;
    case Outcome::API: {
      ASSERT_TRUE(err) << label;
      const APIError* api = err.AsAPIError();  // returned itself, not wrapped
      ASSERT_NE(api, nullptr) << label << ": " << err.Text();
      EXPECT_EQ(api->StatusCode, want.api.StatusCode) << label;
      EXPECT_EQ(api->Type, want.api.Type) << label;
      EXPECT_EQ(api->Message, want.api.Message) << label;
      EXPECT_FALSE(IsOutcomeUnknown(err)) << label << ": the service answered";
      break;
    }
    case Outcome::Plain:
      ASSERT_TRUE(err) << label;
      EXPECT_EQ(FindAPIError(err), nullptr) << label << ": " << err.Text();
      // Taking substr from position 0 is valid for a text of any length, so an error text shorter
      // than the prefix fails the comparison instead of throwing.
      EXPECT_EQ(err.Text().substr(0, want.text.size()), want.text) << label;
      EXPECT_EQ(IsOutcomeUnknown(err), want.outcomeUnknown) << label;
      break;
  }
}

struct ExchangeCase {
  const char* name;
  int status;
  std::string body;
  Outcome want;
};

// What follows this prefix depends on the body, so the table leaves it out; ExactPlainErrorTexts
// checks one such text in full.
const char kDecodeFailure[] = "failed to decode ruvo API response: ";

TEST(DoRequest, OutcomeFollowsStatusBodyAndEnvelope) {
  const ExchangeCase cases[] = {
      {"2xx empty body", 200, "", withoutDomain("an empty body")},
      {"2xx blank body", 200, " \r\n\t", withoutDomain("an empty body")},
      {"204 empty body", 204, "", withoutDomain("an empty body")},
      {"2xx record", 200, R"({"statusCode":200,"id":7,"name":"zone.test"})", success()},
      {"2xx null", 200, "null", withoutDomain("JSON null")},
      {"2xx nested exception", 200,
       R"({"statusCode":200,"id":7,"exception":{"statusCode":409,"type":"Conflict","message":"busy"}})",
       apiError(409, "Conflict", "busy")},
      {"2xx empty exception object", 200, R"({"exception":{}})", apiError(0, "", "")},
      {"2xx top-level status 0", 200, R"({"statusCode":0,"type":"T","message":"m"})",
       withoutDomain(R"(an object of "statusCode", "type", "message")")},
      {"2xx top-level envelope", 200,
       R"({"statusCode":400,"type":"validation exception","message":"content is required"})",
       apiError(400, "validation exception", "content is required")},
      {"2xx top-level without type", 200, R"({"statusCode":400,"message":"m"})",
       withoutDomain(R"(an object of "statusCode", "message")")},
      {"2xx top-level empty type", 200, R"({"statusCode":400,"type":"","message":"m","id":7})",
       withoutDomain("domain 7 without a name")},
      {"2xx wrong shape beats exception", 200,
       R"({"id":"seven","exception":{"statusCode":409,"type":"Conflict","message":"busy"}})",
       unanswered(kDecodeFailure)},
      {"2xx not JSON", 200, "<html>ok</html>", unanswered(kDecodeFailure)},
      {"2xx array", 200, "[]", unanswered(kDecodeFailure)},
      {"2xx id too large", 200, R"({"id":9223372036854775808})", unanswered(kDecodeFailure)},
      {"404 plain text", 404, "not here\n", plain("ruvo API returned status 404: not here")},
      {"500 empty body", 500, "", unanswered("ruvo API returned status 500: ")},
      {"502 html", 502, "  <html>bad gateway</html>\n",
       unanswered("ruvo API returned status 502: <html>bad gateway</html>")},
      {"500 JSON array", 500, R"([{"exception":{}}])",
       unanswered("ruvo API returned status 500: [{\"exception\":{}}]")},
      {"503 nested exception", 503,
       R"({"exception":{"statusCode":503,"type":"Unavailable","message":"later"}})",
       apiError(503, "Unavailable", "later")},
      {"400 nested exception, target never decoded", 400,
       R"({"id":"x","exception":{"statusCode":400,"type":"Validation Exception","message":"IPv4Address is required."}})",
       apiError(400, "Validation Exception", "IPv4Address is required.")},
      {"404 top-level envelope", 404,
       R"({"statusCode":404,"type":"Not Found","message":"Domain not found."})",
       apiError(404, "Not Found", "Domain not found.")},
      {"404 top-level envelope without type", 404, R"({"statusCode":404,"message":"gone"})",
       plain(R"(ruvo API returned status 404: {"statusCode":404,"message":"gone"})")},
      {"301 redirect", 301, "moved", plain("ruvo API returned status 301: moved")},
  };
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());
  for (const ExchangeCase& c : cases) {
    scripted.Answer(c.status, c.body);
    Result<Domain> got = client->GetDomainByID({}, 7);
    expectOutcome(got.error(), c.want, c.name);
    if (c.want.kind == Outcome::Success) {
      EXPECT_EQ(got.value().ID, 7) << c.name;
    }
  }
}

TEST(DoRequest, ExactPlainErrorTexts) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());

  scripted.Answer(500, "", "text/plain");
  EXPECT_EQ(client->GetDomainByID({}, 1).error().Text(), "ruvo API returned status 500: ");

  scripted.Answer(200, R"({"id":"x"})");
  const Error err = client->GetDomainByID({}, 1).error();
  EXPECT_EQ(err.Text(),
            "failed to decode ruvo API response: member \"id\": expected an integer, found string");
  EXPECT_EQ(err.Cause().Text(), "member \"id\": expected an integer, found string");
}

TEST(DoRequest, DeleteNeverDecodesTheBody) {
  const ExchangeCase cases[] = {
      {"2xx empty", 200, "", success()},
      {"2xx not JSON", 200, "<html>deleted</html>", success()},
      {"2xx status message", 200, R"({"statusCode":200,"message":"DNS record deleted."})",
       success()},
      {"2xx with exception", 200,
       R"({"exception":{"statusCode":423,"type":"Locked","message":"no"}})",
       apiError(423, "Locked", "no")},
      {"404 nested", 404,
       R"({"statusCode":404,"exception":{"statusCode":404,"type":"Not Found","message":"x"}})",
       apiError(404, "Not Found", "x")},
  };
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());
  for (const ExchangeCase& c : cases) {
    scripted.Answer(c.status, c.body);
    expectOutcome(client->DeleteDNSRecord({}, 1, 2).error(), c.want, c.name);
  }
}

TEST(DoRequest, SendsOnlyItsOwnHeadersAndABodyOnlyForWrites) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());
  // Both the domain and the record asked for below.
  scripted.Answer(
      200, R"({"id":1,"name":"zone.test","domainId":1,"recordType":"TXT","hostname":"zone.test"})");

  ASSERT_FALSE(client->GetDomainByID({}, 1).error());
  ASSERT_FALSE(client->DeleteDNSRecord({}, 1, 2).error());
  DNSRecordRequest req;
  req.RecordType = "TXT";
  req.Content = "v";
  ASSERT_FALSE(client->CreateDNSRecord({}, 1, req).error());

  const auto requests = scripted.server().requests();
  ASSERT_EQ(requests.size(), 3u);
  const struct {
    const char* method;
    const char* target;
    const char* body;
  } want[] = {{"GET", "/dns/1", ""},
              {"DELETE", "/dns/1/record/2", ""},
              {"POST", "/dns/1/record", R"({"recordType":"TXT","content":"v"})"}};
  for (size_t i = 0; i < requests.size(); ++i) {
    const testing::ReceivedRequest& got = requests[i];
    SCOPED_TRACE(got.method);
    EXPECT_EQ(got.method, want[i].method);
    EXPECT_EQ(got.target, want[i].target);
    EXPECT_EQ(got.body, want[i].body);
    EXPECT_EQ(got.headers.count("Accept"), 1u);
    EXPECT_EQ(got.headers.find("Accept")->second, "application/json");
    EXPECT_EQ(got.headers.count("API-Key"), 1u);
    EXPECT_EQ(got.headers.find("API-Key")->second, "secret-key");
    const bool hasBody = std::string(want[i].body).size() > 0;
    ASSERT_EQ(got.headers.count("Content-Type"), hasBody ? 1u : 0u);
    if (hasBody) {
      EXPECT_EQ(got.headers.find("Content-Type")->second, "application/json");
    }
    for (const auto& [name, value] : got.headers) {
      static const std::set<std::string> kAllowed = {
          "accept", "api-key", "content-type", "content-length", "host",
          // added by the test server itself
          "remote_addr", "remote_port", "local_addr", "local_port"};
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(kAllowed.count(lower)) << "unexpected header " << name << ": " << value;
    }
  }
}

TEST(DoRequest, RefusesAnAPIKeyThatWouldInjectHeaders) {
  ScriptedServer scripted;
  for (const std::string& key :
       {std::string("key\r\nX-Injected: 1"), std::string("key\nX"), std::string("key\0x", 5)}) {
    auto client = clientFor(scripted.server().url(), key);
    const Error err = client->GetDomainByID({}, 1).error();
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Text().find(key), std::string::npos) << "the error must not show the key";
  }
  EXPECT_TRUE(scripted.server().requests().empty());
}

TEST(WithBaseURL, DropsEveryTrailingSlash) {
  const struct {
    std::string in;
    std::string want;
  } cases[] = {
      {"https://api.example.test/v2//", "https://api.example.test/v2"},
      {"https://api.example.test/v2", "https://api.example.test/v2"},
      {"http://h/a/", "http://h/a"},
      {"http://h/a/ ", "http://h/a/ "},
      {"///", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Client::New("k", {WithBaseURL(c.in)})->baseURL(), c.want) << c.in;
  EXPECT_EQ(Client::New("k")->baseURL(), Client::kDefaultBaseURL);
  EXPECT_EQ(Client::kDefaultBaseURL.substr(0, 8), "https://");
  EXPECT_TRUE(Client::kDefaultBaseURL.ends_with("/v2"));
  // Options apply in order; the last base URL wins.
  EXPECT_EQ(Client::New("k", {WithBaseURL("http://a/"), WithBaseURL("http://b//")})->baseURL(),
            "http://b");
}

TEST(DoRequest, AppendsThePathToTheBaseURLAsItIs) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url() + "/api/v2///");
  ASSERT_FALSE(client->GetDNSRecord({}, -3, 9223372036854775807).error().AsAPIError());
  ASSERT_FALSE(client->GetRootDomain({}, "..").error().AsAPIError());
  const auto requests = scripted.server().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/api/v2/dns/-3/record/9223372036854775807");
  EXPECT_EQ(requests[1].target, "/api/v2/dns/getroot/..");  // no dot-segment removal
}

TEST(DoRequest, NeverFollowsRedirects) {
  LocalServer elsewhere([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"id":1,"domainName":"stolen.test"})", "application/json");
  });
  for (const int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    // One server sends the client to another host, the other back to itself.
    for (const bool sameHost : {false, true}) {
      std::string self;
      LocalServer redirecting([&](const httplib::Request& req, httplib::Response& res) {
        res.status = status;
        res.set_header("Location", (sameHost ? self : elsewhere.url()) + req.target + "x");
        res.set_content("see elsewhere", "text/plain");
      });
      self = redirecting.url();
      auto client = clientFor(redirecting.url());
      const Error err = client->DeleteDNSRecord({}, 1, 2).error();
      EXPECT_EQ(err.Text(),
                "ruvo API returned status " + std::to_string(status) + ": see elsewhere");
      EXPECT_EQ(redirecting.requests().size(), 1u);
    }
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(DoRequest, TransportFailuresComeBackAsPlainErrors) {
  // Nothing listens on a port that a server just gave back.
  std::string url;
  {
    ScriptedServer closed;
    url = closed.server().url();
  }
  auto client = clientFor(url);
  const Error err = client->GetDomainByID({}, 1).error();
  ASSERT_TRUE(err);
  EXPECT_EQ(FindAPIError(err), nullptr);
  EXPECT_NE(err.Text().find("GET \"" + url + "/dns/1\": "), std::string::npos) << err.Text();

  auto unparsable = Client::New("k", {WithBaseURL("not a url")});
  EXPECT_TRUE(unparsable->ListDomains({}).error());
}

TEST(DoRequest, AStoppedCallerSendsNothing) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());
  stop::Source stopped;
  stopped.request_stop();
  const std::string url = scripted.server().url();
  const DNSRecordRequest req{.RecordType = "TXT", .Content = "v"};

  const struct {
    const char* method;
    std::string path;
    Error err;
  } cases[] = {
      {"GET", "/dns", client->ListDomains(stopped.get_token()).error()},
      {"POST", "/dns/1/record", client->CreateDNSRecord(stopped.get_token(), 1, req).error()},
      {"POST", "/dns/1/record/2", client->UpdateDNSRecord(stopped.get_token(), 1, 2, req).error()},
      {"DELETE", "/dns/1/record/2", client->DeleteDNSRecord(stopped.get_token(), 1, 2).error()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.err.Text(), std::string(c.method) + " \"" + url + c.path +
                                "\": request cancelled before it was sent");
    EXPECT_FALSE(IsOutcomeUnknown(c.err)) << c.err.Text();
  }
  EXPECT_TRUE(scripted.server().requests().empty());
}

// A stop during an exchange: a read gives up at once; a write has reached
// the service and may be done there, so it waits for its answer.
TEST(DoRequest, AStopCancelsReadsButNotWritesInFlight) {
  LocalServer slow([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    res.set_content(
        R"({"id":9,"domainId":1,"recordType":"TXT","hostname":"zone.test","content":"v"})",
        "application/json");
  });
  auto client = clientFor(slow.url());
  const DNSRecordRequest req{.RecordType = "TXT", .Content = "v"};

  auto stopSoon = [](stop::Source& source) {
    return std::thread([&source] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      source.request_stop();
    });
  };

  stop::Source readStop;
  std::thread readStopper = stopSoon(readStop);
  const auto start = std::chrono::steady_clock::now();
  const Error readErr = client->ListDomains(readStop.get_token()).error();
  const auto readTime = std::chrono::steady_clock::now() - start;
  readStopper.join();
  EXPECT_EQ(readErr.Text(), "GET \"" + slow.url() + "/dns\": request cancelled");
  // curl looks at the stop at least once a second while it waits.
  EXPECT_LT(readTime, std::chrono::milliseconds(2500));

  stop::Source createStop;
  std::thread createStopper = stopSoon(createStop);
  Result<DNSRecord> created = client->CreateDNSRecord(createStop.get_token(), 1, req);
  createStopper.join();
  ASSERT_FALSE(created.error()) << created.error().Text();
  EXPECT_EQ(created.value().ID, 9);

  stop::Source deleteStop;
  std::thread deleteStopper = stopSoon(deleteStop);
  const Error deleteErr = client->DeleteDNSRecord(deleteStop.get_token(), 1, 9).error();
  deleteStopper.join();
  EXPECT_FALSE(deleteErr) << deleteErr.Text();
  EXPECT_EQ(slow.requests().size(), 3u);
}

// Whether a failed write may have taken effect decides whether the provider
// warns of a record made at the service but missing from state.
TEST(DoRequest, TransportFailuresTellWhetherTheRequestMayHaveArrived) {
  std::string closedURL;
  {
    ScriptedServer closed;
    closedURL = closed.server().url();
  }
  testsupport::SilentListener mute;
  const DNSRecordRequest req{.RecordType = "TXT", .Content = "v"};

  const Error refused = clientFor(closedURL)->CreateDNSRecord({}, 1, req).error();
  ASSERT_TRUE(refused);
  EXPECT_NE(refused.Text().find("POST \"" + closedURL + "/dns/1/record\": "), std::string::npos)
      << refused.Text();
  EXPECT_FALSE(IsOutcomeUnknown(refused)) << "nothing was connected, nothing sent";

  const Error silent = clientFor(mute.url())->CreateDNSRecord({}, 1, req).error();
  ASSERT_TRUE(silent);
  EXPECT_EQ(FindAPIError(silent), nullptr);
  EXPECT_TRUE(IsOutcomeUnknown(silent)) << silent.Text();
}

TEST(DoRequest, SpeaksNothingButHTTP) {
  // What a file:// base URL would read for GetDomainByID(1).
  char dir[] = "/tmp/ruvo-client-file-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string dnsDir = std::string(dir) + "/dns";
  ASSERT_EQ(mkdir(dnsDir.c_str(), 0700), 0);
  std::ofstream(dnsDir + "/1") << R"({"id":42,"domainName":"from-a-file.test"})";

  for (const std::string& base :
       {"file://" + std::string(dir), std::string("FILE://") + dir,
        std::string("ftp://127.0.0.1:1"), std::string("dict://127.0.0.1:1")}) {
    SCOPED_TRACE(base);
    const Result<Domain> got = Client::New("k", {WithBaseURL(base)})->GetDomainByID({}, 1);
    ASSERT_TRUE(got.error());
    EXPECT_EQ(got.error().Text().find("from-a-file"), std::string::npos) << got.error().Text();
    EXPECT_NE(got.error().Text().find("Unsupported protocol"), std::string::npos)
        << got.error().Text();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ruvo::client
