/*
 * Takes a handshake line to an open gRPC channel and queries the health service over it.
 * ParseHandshake splits the line; its certificate field can go through DecodeBase64Unpadded and
 * CertificatePemFromDer to become the PEM root that ConnectMutualTLS expects, while
 * ConnectPlaintext needs only the address. HealthStatus then works on either channel. The
 * functions share no state, and the parsing ones report bad input by an empty result.
 */
#include "tests/unit/plugin/plugin_client.h"

#include <google/protobuf/wrappers.pb.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/impl/codegen/proto_utils.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <future>
#include <vector>

namespace framework::plugin::testing {

std::optional<Handshake> ParseHandshake(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const size_t end = line.find('|');
    // With no separator left, end is npos and substr takes the whole remainder. A line ending in
    // "|" therefore still yields a last, empty field. A newline is not stripped and would end up
    // in the certificate.
    fields.emplace_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  if (fields.size() != 6) return std::nullopt;
  return Handshake{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

std::optional<std::string> DecodeBase64Unpadded(std::string_view text) {
  // A single leftover character carries only 6 bits, less than a byte, so a length of 4n + 1
  // cannot be valid.
  if (text.find('=') != std::string_view::npos || text.size() % 4 == 1) {
    return std::nullopt;
  }
  // EVP_DecodeBlock wants whole groups of four. "Zm9vYg" has 6 characters, so padding is 2 and the
  // buffer is 6 bytes; the decoder reports 6, and taking off 2 leaves "foob". The outer % 4 keeps
  // padding at 0 for a length already divisible by four.
  const size_t padding = (4 - text.size() % 4) % 4;
  const std::string padded = std::string(text) + std::string(padding, '=');
  std::string decoded(padded.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                     reinterpret_cast<const unsigned char*>(padded.data()),
                                     static_cast<int>(padded.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes the padding stood for.
  decoded.resize(static_cast<size_t>(length) - padding);
  return decoded;
}

std::string CertificatePemFromDer(std::string_view der) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  X509* cert = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
  if (cert == nullptr) return "";
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  // The data pointer refers to the BIO's own buffer, so the text is copied before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  X509_free(cert);
  return pem;
}

namespace {

// gRPC's name for the address the handshake announced.
std::string Target(const Handshake& handshake) {
  return (handshake.network == "tcp" ? "ipv4:" : "unix:") + handshake.address;
}

}  // namespace

std::shared_ptr<grpc::Channel> ConnectMutualTLS(const Handshake& handshake,
                                                const std::string& serverCertificatePem,
                                                const SelfSignedCertificate* client) {
  grpc::SslCredentialsOptions options;
  options.pem_root_certs = serverCertificatePem;
  if (client != nullptr) {
    options.pem_private_key = client->privateKeyPem;
    options.pem_cert_chain = client->certificatePem;
  }
  grpc::ChannelArguments arguments;
  // The target is a socket path or an IP address, so the name to check against the certificate has
  // to be given separately.
  arguments.SetSslTargetNameOverride("localhost");
  return grpc::CreateCustomChannel(Target(handshake), grpc::SslCredentials(options), arguments);
}

std::shared_ptr<grpc::Channel> ConnectPlaintext(const Handshake& handshake) {
  // gRPC connects lazily, so an address nobody listens on shows up at the first call, not here.
  return grpc::CreateChannel(Target(handshake), grpc::InsecureChannelCredentials());
}

int HealthStatus(const std::shared_ptr<grpc::Channel>& channel, const std::string& service) {
  // grpc.health.v1's request and response each hold one field numbered 1, a
  // string and an enum, which encode exactly as these wrappers.
  grpc::TemplatedGenericStub<google::protobuf::StringValue, google::protobuf::Int32Value> stub(
      channel);
  google::protobuf::StringValue request;
  request.set_value(service);
  google::protobuf::Int32Value response;
  grpc::ClientContext context;
  // Bounds the wait below: a server that does not answer ends the call with DEADLINE_EXCEEDED,
  // returned as -4.
  context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(5));
  std::promise<grpc::Status> done;
  stub.UnaryCall(&context, "/grpc.health.v1.Health/Check", {}, &request, &response,
                 [&done](const grpc::Status& status) { done.set_value(status); });
  // The callback writes through references to locals of this function, so it must not return
  // before the status has arrived.
  const grpc::Status status = done.get_future().get();
  // Error codes are positive, so a negated one cannot be mistaken for a health status:
  // UNIMPLEMENTED, 12, comes back as -12.
  return status.ok() ? response.value() : -status.error_code();
}

}  // namespace framework::plugin::testing
