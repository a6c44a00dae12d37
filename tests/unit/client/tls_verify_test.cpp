// The client checks the service's certificate against the trusted store:
// an HTTPS service with a self-signed certificate is refused before any
// request (and so the API key) reaches it, and answered once SSL_CERT_FILE
// names its certificate.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "internal/ruvoclient/client.h"

namespace ruvo::client {
namespace {

namespace fs = std::filesystem;

// A self-signed certificate for 127.0.0.1, made by the openssl tool.
class SelfSignedCertificate {
 public:
  SelfSignedCertificate() {
    std::string pattern = (fs::temp_directory_path() / "tls-verify-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key() + " -out " + cert() + " >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0;
  }
  ~SelfSignedCertificate() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  bool made() const { return made_; }
  std::string cert() const { return dir_ + "/cert.pem"; }
  std::string key() const { return dir_ + "/key.pem"; }

 private:
  std::string dir_;
  bool made_ = false;
};

// An HTTPS service on 127.0.0.1 that answers every request with an empty
// record list and counts the requests that reach it.
class HTTPSService {
 public:
  explicit HTTPSService(const SelfSignedCertificate& certificate)
      : server_(certificate.cert().c_str(), certificate.key().c_str()) {
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content(R"({"statusCode":200,"domains":[],"dnsRecords":[]})", "application/json");
    });
    // A handshake under AddressSanitizer with full unwinding at every
    // allocation takes seconds: more than the server's default 5.
    server_.set_read_timeout(60, 0);
    server_.set_write_timeout(60, 0);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~HTTPSService() {
    server_.stop();
    thread_.join();
  }

  bool valid() const { return server_.is_valid() && port_ > 0; }
  int port() const { return port_; }
  int requests() const { return requests_; }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

TEST(TLSVerify, SelfSignedServiceIsRefusedBeforeAnyRequest) {
  SelfSignedCertificate certificate;
  ASSERT_TRUE(certificate.made()) << "openssl could not make a certificate";
  HTTPSService service(certificate);
  ASSERT_TRUE(service.valid());

  // The service itself is sound: a client that trusts this certificate
  // gets an answer.
  httplib::SSLClient trusting("127.0.0.1", service.port());
  trusting.set_ca_cert_path(certificate.cert().c_str());
  trusting.enable_server_certificate_verification(true);
  httplib::Result answered = trusting.Get("/dns");
  ASSERT_TRUE(answered) << httplib::to_string(answered.error());
  EXPECT_EQ(answered->status, 200);
  ASSERT_EQ(service.requests(), 1);

  auto client = Client::New("tls-test-key",
                            {WithBaseURL("https://127.0.0.1:" + std::to_string(service.port()))});
  const stop::Token ctx;
  DNSRecordRequest record;
  record.NodeName = "a";
  record.RecordType = "TXT";
  const std::vector<std::pair<std::string, std::function<Error()>>> calls = {
      {"ListDomains", [&] { return client->ListDomains(ctx).error(); }},
      {"ListDNSRecords", [&] { return client->ListDNSRecords(ctx, 1).error(); }},
      {"CreateDNSRecord", [&] { return client->CreateDNSRecord(ctx, 1, record).error(); }},
      {"DeleteDNSRecord", [&] { return client->DeleteDNSRecord(ctx, 1, 2).error(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const Error err = call();
    ASSERT_TRUE(err);
    EXPECT_EQ(FindAPIError(err), nullptr);
    EXPECT_NE(err.Text().find("SSL peer certificate"), std::string::npos) << err.Text();
    EXPECT_NE(err.Text().find("https://127.0.0.1:"), std::string::npos) << err.Text();
    EXPECT_EQ(err.Text().find("tls-test-key"), std::string::npos) << err.Text();
  }
  EXPECT_EQ(service.requests(), 1);
}

TEST(TLSVerify, ServiceTrustedThroughSSLCertFileIsAnswered) {
  SelfSignedCertificate certificate;
  ASSERT_TRUE(certificate.made()) << "openssl could not make a certificate";
  HTTPSService service(certificate);
  ASSERT_TRUE(service.valid());

  ::setenv("SSL_CERT_FILE", certificate.cert().c_str(), 1);
  auto client = Client::New("tls-test-key",
                            {WithBaseURL("https://127.0.0.1:" + std::to_string(service.port()))});
  const Result<std::vector<Domain>> domains = client->ListDomains(stop::Token());
  ::unsetenv("SSL_CERT_FILE");
  ASSERT_FALSE(domains.error()) << domains.error().Text();
  EXPECT_EQ(service.requests(), 1);
}

}  // namespace
}  // namespace ruvo::client
