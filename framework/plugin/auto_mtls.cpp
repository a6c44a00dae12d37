#include "framework/plugin/auto_mtls.h"

#include "framework/plugin/certificate.h"

namespace framework::plugin {

Result<ServerTransport> MakeServerTransport(const char* clientCertificatePem) {
  if (clientCertificatePem == nullptr || *clientCertificatePem == '\0') {
    return ServerTransport{grpc::InsecureServerCredentials(), ""};
  }
  if (!HoldsPemCertificate(clientCertificatePem)) {
    return Error{"PLUGIN_CLIENT_CERT holds no readable PEM certificate"};
  }
  // P-256 rather than go-plugin's P-521: the same trust, a fraction of the
  // start-up cost, and Terraform starts a provider several times a command.
  auto certificate = GenerateSelfSignedCertificate("P-256");
  if (!certificate) return Error{certificate.error()};

  grpc::SslServerCredentialsOptions options(
      GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
  options.pem_root_certs = clientCertificatePem;
  options.pem_key_cert_pairs.push_back({certificate->privateKeyPem, certificate->certificatePem});
  return ServerTransport{grpc::SslServerCredentials(options),
                         EncodeBase64Unpadded(certificate->certificateDer)};
}

}  // namespace framework::plugin
