// The plugin server as Terraform meets it: the fixture executable started
// with Terraform's environment, reached over the socket it announces.
#include <grpcpp/client_context.h>
#include <gtest/gtest.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "framework/plugin/certificate.h"
#include "framework/proto/plugin.grpc.pb.h"
#include "framework/proto/tfplugin6.grpc.pb.h"
#include "tests/silent_listener.h"
#include "tests/unit/plugin/plugin_client.h"
#include "tests/unit/plugin/plugin_process.h"
#include "tests/unit/plugin/temp_dir.h"

namespace framework::plugin::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// An upper bound on waiting for the handshake line or for a failing start to exit, not a pause: a
// quick child does not use it up.
constexpr auto kStartTimeout = 10s;
// go-plugin kills a plugin that is still running 2 s after Shutdown.
constexpr auto kTerraformGrace = 2s;
// Bounds each unary call made through ContextWithDeadline, so a plugin that never answers fails
// the test instead of hanging it.
constexpr auto kCallTimeout = 5s;

// Compared with the whole of standard error, so one extra line from the child fails the test.
constexpr const char* kNotice =
    "This binary is a plugin. These are not meant to be executed directly.\n"
    "Please execute the program that consumes these plugins, which will\n"
    "load any plugins automatically\n";

// Terraform's client certificate is, like go-plugin's, on curve P-521.
SelfSignedCertificate MakeClientCertificate() {
  // EXPECT is used here because a fatal assertion needs a void function. After a failure the
  // caller goes on with an empty certificate.
  auto certificate = GenerateSelfSignedCertificate("P-521");
  EXPECT_TRUE(certificate) << certificate.error();
  return certificate ? *certificate : SelfSignedCertificate{};
}

// A ClientContext serves one call and cannot be moved, hence the pointer. Callers pass get() of
// the temporary, which lives to the end of the full expression and so outlasts the blocking call.
std::unique_ptr<grpc::ClientContext> ContextWithDeadline() {
  auto context = std::make_unique<grpc::ClientContext>();
  // The deadline is a point in time, so it runs from the making of the context, not from the start
  // of the call.
  context->set_deadline(std::chrono::system_clock::now() + kCallTimeout);
  return context;
}

// Writes the description whatever the status. A response still at its defaults gives an empty
// string, which the refusal test relies on.
grpc::Status GetProviderSchema(const std::shared_ptr<grpc::Channel>& channel,
                               std::string* description) {
  auto stub = tfplugin6::Provider::NewStub(channel);
  tfplugin6::GetProviderSchema::Response response;
  grpc::Status status = stub->GetProviderSchema(ContextWithDeadline().get(), {}, &response);
  *description = response.provider().block().description();
  return status;
}

// The fatal assertion leaves only this helper; the test that called it goes on, with the failure
// recorded.
void ExpectProviderServed(const std::shared_ptr<grpc::Channel>& channel) {
  std::string description;
  const grpc::Status status = GetProviderSchema(channel, &description);
  ASSERT_TRUE(status.ok()) << status.error_message();
  EXPECT_EQ(description, "fixture");
}

// The plugin may end before its answer leaves, as a Go plugin does; the
// connection then breaks instead.
void ExpectAnsweredOrCutOff(const grpc::Status& status) {
  // Any other code, DEADLINE_EXCEEDED included, still fails: a call that hangs is not one that was
  // cut off.
  EXPECT_TRUE(status.ok() || status.error_code() == grpc::StatusCode::UNAVAILABLE)
      << status.error_code() << " " << status.error_message();
}

// Returns once the call is answered or broken off. The process may still be running then, so the
// caller has to wait for its exit.
void RequestShutdown(const std::shared_ptr<grpc::Channel>& channel) {
  auto stub = ::plugin::GRPCController::NewStub(channel);
  ::plugin::Empty response;
  ExpectAnsweredOrCutOff(stub->Shutdown(ContextWithDeadline().get(), {}, &response));
}

// The socket sits directly in a fresh directory under `parent` that only
// its owner may enter.
void ExpectPrivateSocket(const std::string& socketPath, const std::string& parent) {
  const fs::path socket(socketPath);
  // Going up twice skips the fresh directory: /p/x/s has the parent /p/x and the grandparent /p,
  // which must be the chosen one.
  EXPECT_EQ(socket.parent_path().parent_path(), fs::path(parent));
  struct stat directory {};
  // Fatal, because the mode checks below would otherwise judge the zeroed struct.
  ASSERT_EQ(stat(socket.parent_path().c_str(), &directory), 0);
  EXPECT_TRUE(S_ISDIR(directory.st_mode));
  // The mask drops the file type bits and keeps the permissions, so 040700 compares as 0700.
  EXPECT_EQ(directory.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_socket(socket));
}

// Each test gets its own fixture and so its own tmpDir_. A PluginProcess is a local of the test
// body, so the child is gone before the directory it uses is removed.
class ServeProcessTest : public ::testing::Test {
 protected:
  // What Terraform places in a provider's environment.
  PluginProcess::Environment TerraformEnvironment(const SelfSignedCertificate* client) const {
    // TMPDIR leads into the fixture's directory, so whatever the plugin leaves there can be found
    // afterwards. Tests overwrite or erase single entries of the returned map to set up their
    // case.
    PluginProcess::Environment environment = {
        {"TF_PLUGIN_MAGIC_COOKIE", kTerraformCookie},
        {"PLUGIN_PROTOCOL_VERSIONS", "6"},
        {"PLUGIN_MIN_PORT", "10000"},
        {"PLUGIN_MAX_PORT", "25000"},
        {"TMPDIR", tmpDir_.path()},
    };
    // With a null client the variable is absent, not empty, which is how the plaintext tests ask
    // for a server without TLS.
    if (client != nullptr) {
      environment["PLUGIN_CLIENT_CERT"] = client->certificatePem;
    }
    return environment;
  }

  // Consumes the first output line. ShutDownCleanly depends on this: its ReadRest then sees just
  // what came after the handshake and expects nothing.
  static Handshake ReadHandshake(PluginProcess& plugin) {
    const auto line = plugin.ReadLine(kStartTimeout);
    EXPECT_TRUE(line) << "no handshake line; stderr: " << plugin.Stderr();
    auto handshake = ParseHandshake(line.value_or(""));
    EXPECT_TRUE(handshake) << "malformed handshake line: " << *line;
    return handshake.value_or(Handshake{});
  }

  // Asks the plugin to end as go-plugin does, dropping the connection after
  // the answer, and checks the plugin ends cleanly and promptly, leaving no
  // socket directory and no further output behind.
  static void ShutDownCleanly(PluginProcess& plugin, std::shared_ptr<grpc::Channel> channel,
                              const Handshake& handshake) {
    // Taken before the request, so the 200 ms below cover the Shutdown call as well as the exit.
    const auto requested = std::chrono::steady_clock::now();
    RequestShutdown(channel);
    // Callers move their channel in, so this lets go of the test's own reference. Streams the test
    // still has open are not closed by it.
    channel.reset();
    // The optional is compared with 0, so a child that still runs or died from a signal fails here
    // just as a nonzero status does.
    EXPECT_EQ(plugin.WaitForExit(kTerraformGrace), 0) << plugin.Stderr();
    // Far below the 2 s grace, so a plugin that exits in time merely because some longer wait ran
    // out still fails.
    EXPECT_LT(std::chrono::steady_clock::now() - requested, 200ms);
    // On TCP the address is a host and port, with no directory to look for.
    if (handshake.network == "unix") {
      EXPECT_FALSE(fs::exists(fs::path(handshake.address).parent_path()));
    }
    // Has to follow the exit, since ReadRest reads up to the end of output.
    EXPECT_EQ(plugin.ReadRest(), "");
  }

  TempDir tmpDir_;
};

TEST_F(ServeProcessTest, MutualTLSServesUntilShutdownDespiteInterruptsAndOpenStreams) {
  // A parent other than TMPDIR shows that PLUGIN_UNIX_SOCKET_DIR wins when both are set.
  TempDir socketParent;
  const SelfSignedCertificate client = MakeClientCertificate();
  auto environment = TerraformEnvironment(&client);
  environment["PLUGIN_UNIX_SOCKET_DIR"] = socketParent.path();
  PluginProcess plugin(environment);
  ASSERT_TRUE(plugin.started());

  const Handshake handshake = ReadHandshake(plugin);
  EXPECT_EQ(handshake.coreVersion, "1");
  EXPECT_EQ(handshake.appVersion, "6");
  EXPECT_EQ(handshake.network, "unix");
  EXPECT_EQ(handshake.protocol, "grpc");
  ExpectPrivateSocket(handshake.address, socketParent.path());

  // The handshake carries the certificate as DER in base64 without padding, while the client
  // connection takes PEM, hence the two conversions.
  const auto der = DecodeBase64Unpadded(handshake.certificate);
  ASSERT_TRUE(der) << handshake.certificate;
  const std::string serverPem = CertificatePemFromDer(*der);
  ASSERT_FALSE(serverPem.empty());
  {
    // d2i_X509 advances the pointer it is given, so it gets a local one of its own.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der->data());
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        d2i_X509(nullptr, &bytes, static_cast<long>(der->size())), X509_free);
    // The flag rules out the subject's common name, so "localhost" has to be a subject alternative
    // name. The function returns 1 for a match, 0 for none and negative values for errors, so a
    // plain truth test would let errors pass.
    EXPECT_EQ(
        X509_check_host(cert.get(), "localhost", 0, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT, nullptr),
        1);
  }

  auto channel = ConnectMutualTLS(handshake, serverPem, &client);
  ExpectProviderServed(channel);
  // A call that fails shows up as its negated gRPC code, so the unknown service must give -5 for
  // NOT_FOUND, while the named service and the empty name both report 1.
  EXPECT_EQ(HealthStatus(channel, "plugin"), 1);
  EXPECT_EQ(HealthStatus(channel, ""), 1);
  EXPECT_EQ(HealthStatus(channel, "other"), -grpc::StatusCode::NOT_FOUND);

  // A Ctrl-C in a terminal reaches the whole process group, the plugin included. Terraform still
  // needs its providers then, so the next call must be served as before.
  ASSERT_EQ(kill(plugin.pid(), SIGINT), 0);
  ExpectProviderServed(channel);

  // go-plugin's client keeps both streams open for the plugin's life.
  grpc::ClientContext stdioContext;
  // This context has no deadline, so the stream stays open until the plugin ends it. It is
  // declared before the stream because it must outlive it.
  auto stdio = ::plugin::GRPCStdio::NewStub(channel)->StreamStdio(&stdioContext, ::plugin::Empty());
  grpc::ClientContext brokerContext;
  auto broker = ::plugin::GRPCBroker::NewStub(channel)->StartStream(&brokerContext);
  // Sends one message, so the broker stream is in use and not merely requested when the shutdown
  // comes.
  ASSERT_TRUE(broker->Write(::plugin::ConnInfo()));

  // Both streams are still open here. A server that waited for them to finish would miss the 200
  // ms limit.
  ShutDownCleanly(plugin, std::move(channel), handshake);
  EXPECT_TRUE(fs::is_empty(socketParent.path()));

  ::plugin::StdioData data;
  // Read returns false once the stream has ended with nothing left to deliver; only then does
  // Finish tell how it ended.
  EXPECT_FALSE(stdio->Read(&data));
  ExpectAnsweredOrCutOff(stdio->Finish());
  ::plugin::ConnInfo info;
  EXPECT_FALSE(broker->Read(&info));
  ExpectAnsweredOrCutOff(broker->Finish());
}

TEST_F(ServeProcessTest, MutualTLSRefusesClientsWithoutTerraformsCertificate) {
  // Both certificates are made in the same way, so a refusal of the stranger can rest only on
  // whose certificate it is, not on its curve or form.
  const SelfSignedCertificate terraform = MakeClientCertificate();
  const SelfSignedCertificate stranger = MakeClientCertificate();
  PluginProcess plugin(TerraformEnvironment(&terraform));
  ASSERT_TRUE(plugin.started());
  const Handshake handshake = ReadHandshake(plugin);
  // A certificate that cannot be decoded becomes empty input, and the assertion below stops the
  // test if no PEM comes out.
  const std::string serverPem =
      CertificatePemFromDer(DecodeBase64Unpadded(handshake.certificate).value_or(""));
  ASSERT_FALSE(serverPem.empty());

  const struct {
    const char* name;
    const SelfSignedCertificate* client;
  } kRefused[] = {
      {"another certificate", &stranger},
      {"no certificate", nullptr},
  };
  // The refused clients go first, so the accepted one afterwards also shows that refusals leave
  // the server working.
  for (const auto& refused : kRefused) {
    SCOPED_TRACE(refused.name);
    std::string description;
    // The refusal is looked for in the status of a call, not in the making of the channel.
    EXPECT_FALSE(
        GetProviderSchema(ConnectMutualTLS(handshake, serverPem, refused.client), &description)
            .ok());
    EXPECT_EQ(description, "");
  }

  auto channel = ConnectMutualTLS(handshake, serverPem, &terraform);
  ExpectProviderServed(channel);
  ShutDownCleanly(plugin, std::move(channel), handshake);
}

TEST_F(ServeProcessTest, PlaintextWithoutClientCertificate) {
  PluginProcess plugin(TerraformEnvironment(nullptr));
  ASSERT_TRUE(plugin.started());
  const Handshake handshake = ReadHandshake(plugin);
  // An empty certificate field is how the plugin announces that it serves without TLS.
  EXPECT_EQ(handshake.certificate, "");
  // PLUGIN_UNIX_SOCKET_DIR is not set here, so the socket directory falls back to TMPDIR.
  ExpectPrivateSocket(handshake.address, tmpDir_.path());

  auto channel = ConnectPlaintext(handshake);
  ExpectProviderServed(channel);
  ShutDownCleanly(plugin, std::move(channel), handshake);
  EXPECT_TRUE(fs::is_empty(tmpDir_.path()));
}

TEST_F(ServeProcessTest, StartedOutsideTerraformWritesNoticeAndExits1) {
  const struct {
    const char* name;
    // Without a value the variable is left out altogether, while an empty string sets it to
    // nothing. The wrong cookie is the first eight characters of the right one, so comparing just
    // a prefix would let it through.
    std::optional<std::string> cookie;
  } kCases[] = {
      {"no cookie", std::nullopt},
      {"wrong cookie", "d602bf8f"},
      {"empty cookie", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto environment = TerraformEnvironment(nullptr);
    // TerraformEnvironment always puts in the right cookie, so it has to go before the case's own
    // is added.
    environment.erase("TF_PLUGIN_MAGIC_COOKIE");
    if (c.cookie) environment["TF_PLUGIN_MAGIC_COOKIE"] = *c.cookie;
    PluginProcess plugin(environment);
    ASSERT_TRUE(plugin.started());
    EXPECT_EQ(plugin.WaitForExit(kStartTimeout), 1);
    EXPECT_EQ(plugin.Stderr(), kNotice);
    EXPECT_EQ(plugin.ReadRest(), "");
  }
}

TEST_F(ServeProcessTest, StartFailuresReturnAnErrorAndAnnounceNothing) {
  const struct {
    const char* name;
    // Each case changes one variable of an otherwise working environment, so the failure can be
    // laid to that variable.
    const char* variable;
    const char* value;
    // A part of the message, enough to show that the error names the cause.
    const char* expectedError;
  } kCases[] = {
      {"protocol 5 only", "PLUGIN_PROTOCOL_VERSIONS", "5", "version 6"},
      {"older protocols only", "PLUGIN_PROTOCOL_VERSIONS", "4,5", "version 6"},
      {"unreadable client certificate", "PLUGIN_CLIENT_CERT",
       "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n",
       "PLUGIN_CLIENT_CERT"},
      {"missing socket parent", "PLUGIN_UNIX_SOCKET_DIR", "/nonexistent/dir", "/nonexistent/dir"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto environment = TerraformEnvironment(nullptr);
    environment[c.variable] = c.value;
    PluginProcess plugin(environment);
    ASSERT_TRUE(plugin.started());
    EXPECT_EQ(plugin.WaitForExit(kStartTimeout), 1);
    EXPECT_NE(plugin.Stderr().find(c.expectedError), std::string::npos) << plugin.Stderr();
    EXPECT_EQ(plugin.ReadRest(), "");
    // The cases share tmpDir_, so a socket directory left by one would fail the later ones too.
    EXPECT_TRUE(fs::is_empty(tmpDir_.path()));
  }
}

// On TCP, as on Windows: a port of 127.0.0.1 within Terraform's range, and
// the same mutual TLS.
TEST_F(ServeProcessTest, OverTCPServesOnALoopbackPortWithinTheRangeUntilShutdown) {
  const SelfSignedCertificate client = MakeClientCertificate();
  PluginProcess plugin(TerraformEnvironment(&client), PluginProcess::Output::Pipe, {"tcp"});
  ASSERT_TRUE(plugin.started());
  const Handshake handshake = ReadHandshake(plugin);
  EXPECT_EQ(handshake.network, "tcp");
  const std::string prefix = "127.0.0.1:";
  ASSERT_EQ(handshake.address.substr(0, prefix.size()), prefix);
  const int port = std::stoi(handshake.address.substr(prefix.size()));
  // Both ends belong to the range that TerraformEnvironment sets.
  EXPECT_GE(port, 10000);
  EXPECT_LE(port, 25000);

  const std::string serverPem =
      CertificatePemFromDer(DecodeBase64Unpadded(handshake.certificate).value_or(""));
  ASSERT_FALSE(serverPem.empty());
  std::string description;
  // On TCP no directory permissions stand between other local users and the server, so the demand
  // for the client certificate is checked here as well.
  EXPECT_FALSE(
      GetProviderSchema(ConnectMutualTLS(handshake, serverPem, nullptr), &description).ok())
      << "a client without Terraform's certificate";
  auto channel = ConnectMutualTLS(handshake, serverPem, &client);
  ExpectProviderServed(channel);
  ShutDownCleanly(plugin, std::move(channel), handshake);
  EXPECT_TRUE(fs::is_empty(tmpDir_.path())) << "no socket directory on TCP";
}

TEST_F(ServeProcessTest, OverTCPARangeOfOnePortGetsThatPortOrFailsWhileItIsTaken) {
  // Held in an optional so that the port can be given up in the middle of the test.
  std::optional<testsupport::SilentListener> holder(std::in_place);
  const std::string port = std::to_string(holder->port());
  auto environment = TerraformEnvironment(nullptr);
  environment["PLUGIN_MIN_PORT"] = port;
  environment["PLUGIN_MAX_PORT"] = port;
  {
    // The inner scope ends this child before the port is released and the second one starts.
    PluginProcess taken(environment, PluginProcess::Output::Pipe, {"tcp"});
    ASSERT_TRUE(taken.started());
    EXPECT_EQ(taken.WaitForExit(kStartTimeout), 1);
    EXPECT_NE(taken.Stderr().find("no TCP port of 127.0.0.1 from PLUGIN_MIN_PORT to "
                                  "PLUGIN_MAX_PORT (" +
                                  port + " to " + port + ") is free"),
              std::string::npos)
        << taken.Stderr();
    EXPECT_EQ(taken.ReadRest(), "");
  }
  // Has to come before the second start, which has no other port to try.
  holder.reset();
  PluginProcess plugin(environment, PluginProcess::Output::Pipe, {"tcp"});
  ASSERT_TRUE(plugin.started());
  const Handshake handshake = ReadHandshake(plugin);
  EXPECT_EQ(handshake.address, "127.0.0.1:" + port);
  auto channel = ConnectPlaintext(handshake);
  ExpectProviderServed(channel);
  ShutDownCleanly(plugin, std::move(channel), handshake);
}

TEST_F(ServeProcessTest, OverTCPAMalformedPortRangeIsAStartFailure) {
  const struct {
    const char* name;
    const char* minPort;
    const char* maxPort;
    // The first and last cases expect the rule spelled out; the others check that the variable and
    // its value are quoted.
    const char* expectedError;
  } kCases[] = {
      {"not a number", "ten", "25000", "PLUGIN_MIN_PORT is \"ten\", not a TCP port number"},
      {"trailing text", "10000", "25000x", "PLUGIN_MAX_PORT is \"25000x\""},
      {"beyond the last port", "10000", "70000", "PLUGIN_MAX_PORT is \"70000\""},
      {"negative", "-1", "25000", "PLUGIN_MIN_PORT is \"-1\""},
      {"inverted", "20000", "10000",
       "PLUGIN_MIN_PORT (20000) is greater than PLUGIN_MAX_PORT (10000)"},
  };
  // Exactly one thing is wrong per case: 70000 exceeds 65535, the highest TCP port, while 20000
  // and 10000 are both valid and wrong only in their order.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto environment = TerraformEnvironment(nullptr);
    environment["PLUGIN_MIN_PORT"] = c.minPort;
    environment["PLUGIN_MAX_PORT"] = c.maxPort;
    PluginProcess plugin(environment, PluginProcess::Output::Pipe, {"tcp"});
    ASSERT_TRUE(plugin.started());
    EXPECT_EQ(plugin.WaitForExit(kStartTimeout), 1);
    EXPECT_NE(plugin.Stderr().find(c.expectedError), std::string::npos) << plugin.Stderr();
    EXPECT_EQ(plugin.ReadRest(), "");
  }
}

// The server is up when the handshake line cannot be written: it stops, with
// every call it awaited, and the process reports why.
TEST_F(ServeProcessTest, UnwritableHandshakeStopsTheServerAndReportsIt) {
  const SelfSignedCertificate client = MakeClientCertificate();
  // The constructor reports a start all the same; the failure comes later, when the child writes
  // its handshake line.
  PluginProcess plugin(TerraformEnvironment(&client), PluginProcess::Output::Unwritable);
  ASSERT_TRUE(plugin.started());
  // Nobody sends Shutdown here, so the exit shows that the plugin stops its server by itself.
  EXPECT_EQ(plugin.WaitForExit(kStartTimeout), 1) << plugin.Stderr();
  EXPECT_NE(plugin.Stderr().find("writing the plugin handshake to standard output"),
            std::string::npos)
      << plugin.Stderr();
  // The server was already up on its socket, so an empty directory means that the socket's
  // directory was removed on this path too.
  EXPECT_TRUE(fs::is_empty(tmpDir_.path()));
}

}  // namespace
}  // namespace framework::plugin::testing
