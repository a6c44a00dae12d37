// The request routine's outcomes, headers and transport rules, against an
// HTTP server inside the test whose answers each case scripts.
#include <cctype>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "internal/ruvoclient/client.h"
#include "tests/unit/client/local_server.h"

namespace ruvo::client {
namespace {

using testing::LocalServer;

// A server that answers every request with the scripted status and body.
class ScriptedServer {
 public:
  ScriptedServer()
      : server_([this](const httplib::Request&, httplib::Response& res) {
          std::lock_guard lock(mu_);
          res.status = status_;
          res.set_content(body_, contentType_);
        }) {}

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

std::shared_ptr<const Client> clientFor(const std::string& url, std::string apiKey = "secret-key") {
  return Client::New(std::move(apiKey), {WithBaseURL(url)});
}

// What a call should end in: success, an APIError, or a plain error.
struct Outcome {
  enum Kind { Success, API, Plain } kind;
  APIError api{};
  std::string text{};
};
Outcome success() { return {Outcome::Success}; }
Outcome apiError(int64_t status, std::string type, std::string message) {
  return {Outcome::API, {status, std::move(type), std::move(message)}};
}
// A plain error whose text starts with `prefix`.
Outcome plain(std::string prefix) { return {Outcome::Plain, {}, std::move(prefix)}; }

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
      break;
    }
    case Outcome::Plain:
      ASSERT_TRUE(err) << label;
      EXPECT_EQ(FindAPIError(err), nullptr) << label << ": " << err.Text();
      EXPECT_EQ(err.Text().substr(0, want.text.size()), want.text) << label;
      break;
  }
}

struct ExchangeCase {
  const char* name;
  int status;
  std::string body;
  Outcome want;
};

const char kDecodeFailure[] = "failed to decode ruvo API response: ";

TEST(DoRequest, OutcomeFollowsStatusBodyAndEnvelope) {
  const ExchangeCase cases[] = {
      {"2xx empty body", 200, "", success()},
      {"2xx blank body", 200, " \r\n\t", success()},
      {"204 empty body", 204, "", success()},
      {"2xx record", 200, R"({"statusCode":200,"id":7,"name":"zone.test"})", success()},
      {"2xx null", 200, "null", success()},
      {"2xx nested exception", 200,
       R"({"statusCode":200,"id":7,"exception":{"statusCode":409,"type":"Conflict","message":"busy"}})",
       apiError(409, "Conflict", "busy")},
      {"2xx empty exception object", 200, R"({"exception":{}})", apiError(0, "", "")},
      {"2xx top-level status 0", 200, R"({"statusCode":0,"type":"T","message":"m"})", success()},
      {"2xx top-level envelope", 200,
       R"({"statusCode":400,"type":"validation exception","message":"content is required"})",
       apiError(400, "validation exception", "content is required")},
      {"2xx top-level without type", 200, R"({"statusCode":400,"message":"m"})", success()},
      {"2xx top-level empty type", 200, R"({"statusCode":400,"type":"","message":"m"})", success()},
      {"2xx wrong shape beats exception", 200,
       R"({"id":"seven","exception":{"statusCode":409,"type":"Conflict","message":"busy"}})",
       plain(kDecodeFailure)},
      {"2xx not JSON", 200, "<html>ok</html>", plain(kDecodeFailure)},
      {"2xx array", 200, "[]", plain(kDecodeFailure)},
      {"2xx id too large", 200, R"({"id":9223372036854775808})", plain(kDecodeFailure)},
      {"404 plain text", 404, "not here\n", plain("ruvo API returned status 404: not here")},
      {"500 empty body", 500, "", plain("ruvo API returned status 500: ")},
      {"502 html", 502, "  <html>bad gateway</html>\n", plain("ruvo API returned status 502: <html>bad gateway</html>")},
      {"500 JSON array", 500, R"([{"exception":{}}])", plain("ruvo API returned status 500: [{\"exception\":{}}]")},
      {"400 nested exception, target never decoded", 400,
       R"({"id":"x","exception":{"statusCode":400,"type":"Validation Exception","message":"IPv4Address is required."}})",
       apiError(400, "Validation Exception", "IPv4Address is required.")},
      {"404 top-level envelope", 404, R"({"statusCode":404,"type":"Not Found","message":"Domain not found."})",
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
    expectOutcome(got.err, c.want, c.name);
    if (c.want.kind == Outcome::Success) {
      EXPECT_EQ(got.value.ID, c.body.find("\"id\":7") != std::string::npos ? 7 : 0) << c.name;
    }
  }
}

TEST(DoRequest, ExactPlainErrorTexts) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());

  scripted.Answer(500, "", "text/plain");
  EXPECT_EQ(client->GetDomainByID({}, 1).err.Text(), "ruvo API returned status 500: ");

  scripted.Answer(200, R"({"id":"x"})");
  const Error err = client->GetDomainByID({}, 1).err;
  EXPECT_EQ(err.Text(), "failed to decode ruvo API response: member \"id\": expected an integer, found string");
  EXPECT_EQ(err.Cause().Text(), "member \"id\": expected an integer, found string");
}

TEST(DoRequest, DeleteNeverDecodesTheBody) {
  const ExchangeCase cases[] = {
      {"2xx empty", 200, "", success()},
      {"2xx not JSON", 200, "<html>deleted</html>", success()},
      {"2xx status message", 200, R"({"statusCode":200,"message":"DNS record deleted."})", success()},
      {"2xx with exception", 200, R"({"exception":{"statusCode":423,"type":"Locked","message":"no"}})",
       apiError(423, "Locked", "no")},
      {"404 nested", 404, R"({"statusCode":404,"exception":{"statusCode":404,"type":"Not Found","message":"x"}})",
       apiError(404, "Not Found", "x")},
  };
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());
  for (const ExchangeCase& c : cases) {
    scripted.Answer(c.status, c.body);
    expectOutcome(client->DeleteDNSRecord({}, 1, 2), c.want, c.name);
  }
}

TEST(DoRequest, SendsOnlyItsOwnHeadersAndABodyOnlyForWrites) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url());
  scripted.Answer(200, "");

  ASSERT_FALSE(client->GetDomainByID({}, 1).err);
  ASSERT_FALSE(client->DeleteDNSRecord({}, 1, 2));
  DNSRecordRequest req;
  req.RecordType = "TXT";
  req.Content = "v";
  ASSERT_FALSE(client->CreateDNSRecord({}, 1, req).err);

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
  for (const std::string& key : {std::string("key\r\nX-Injected: 1"), std::string("key\nX"), std::string("key\0x", 5)}) {
    auto client = clientFor(scripted.server().url(), key);
    const Error err = client->GetDomainByID({}, 1).err;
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
  for (const auto& c : cases) EXPECT_EQ(Client::New("k", {WithBaseURL(c.in)})->baseURL(), c.want) << c.in;
  EXPECT_EQ(Client::New("k")->baseURL(), Client::kDefaultBaseURL);
  EXPECT_EQ(Client::kDefaultBaseURL.substr(0, 8), "https://");
  EXPECT_TRUE(Client::kDefaultBaseURL.ends_with("/v2"));
  // Options apply in order; the last base URL wins.
  EXPECT_EQ(Client::New("k", {WithBaseURL("http://a/"), WithBaseURL("http://b//")})->baseURL(), "http://b");
}

TEST(DoRequest, AppendsThePathToTheBaseURLAsItIs) {
  ScriptedServer scripted;
  auto client = clientFor(scripted.server().url() + "/api/v2///");
  ASSERT_FALSE(client->GetDNSRecord({}, -3, 9223372036854775807).err);
  ASSERT_FALSE(client->GetRootDomain({}, "..").err.AsAPIError());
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
      const Error err = client->DeleteDNSRecord({}, 1, 2);
      EXPECT_EQ(err.Text(), "ruvo API returned status " + std::to_string(status) + ": see elsewhere");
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
  const Error err = client->GetDomainByID({}, 1).err;
  ASSERT_TRUE(err);
  EXPECT_EQ(FindAPIError(err), nullptr);
  EXPECT_NE(err.Text().find("GET \"" + url + "/dns/1\": "), std::string::npos) << err.Text();

  auto unparsable = Client::New("k", {WithBaseURL("not a url")});
  EXPECT_TRUE(unparsable->ListDomains({}).err);
}

TEST(DoRequest, StopsWhenTheCallerCancels) {
  LocalServer slow([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    res.set_content("{}", "application/json");
  });
  auto client = clientFor(slow.url());

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_EQ(client->ListDomains(stopped.get_token()).err.Text(),
            "GET \"" + slow.url() + "/dns\": request cancelled");

  std::stop_source cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  const Error err = client->ListDomains(cancel.get_token()).err;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  canceller.join();
  EXPECT_EQ(err.Text(), "GET \"" + slow.url() + "/dns\": request cancelled");
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
}

}  // namespace
}  // namespace ruvo::client
