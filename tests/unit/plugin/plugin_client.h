// Terraform's side of the connection, for the process tests: reading the
// handshake line and opening a gRPC channel to the announced socket.
#pragma once

#include <grpcpp/channel.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/plugin/certificate.h"

namespace framework::plugin::testing {

struct Handshake {
  std::string coreVersion;
  std::string appVersion;
  std::string network;
  std::string address;
  std::string protocol;
  std::string certificate;  // unpadded base64 DER, empty without TLS
};

// Splits a handshake line into its six fields; nothing for another count.
std::optional<Handshake> ParseHandshake(std::string_view line);

// Decodes standard base64 whose "=" padding was dropped; nothing when the
// text is not such base64.
std::optional<std::string> DecodeBase64Unpadded(std::string_view text);

// The PEM form of a DER certificate; empty when the DER does not parse.
std::string CertificatePemFromDer(std::string_view der);

// A channel that trusts only `serverCertificatePem` and presents `client`'s
// certificate, or none when `client` is null; names the server "localhost"
// as go-plugin's client does.
std::shared_ptr<grpc::Channel> ConnectMutualTLS(const Handshake& handshake,
                                                const std::string& serverCertificatePem,
                                                const SelfSignedCertificate* client);
std::shared_ptr<grpc::Channel> ConnectPlaintext(const Handshake& handshake);

// The status the standard gRPC health service reports for `service`
// (1 is SERVING), or the failed call's status code negated.
int HealthStatus(const std::shared_ptr<grpc::Channel>& channel, const std::string& service);

}  // namespace framework::plugin::testing
