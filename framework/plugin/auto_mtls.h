// go-plugin's automatic mutual TLS, server side. Terraform hands the plugin
// its own fresh client certificate in PLUGIN_CLIENT_CERT; the plugin makes a
// fresh certificate of its own, announces it in the handshake line, and
// accepts only clients that present Terraform's certificate. Terraform runs
// without TLS only when told to (TF_DISABLE_PLUGIN_TLS), and then sets no
// client certificate.
#pragma once

#include <grpcpp/security/server_credentials.h>

#include <memory>
#include <string>

#include "framework/plugin/result.h"

namespace framework::plugin {

struct ServerTransport {
  std::shared_ptr<grpc::ServerCredentials> credentials;
  // The handshake line's last field: the server certificate's DER in
  // unpadded base64, empty for plaintext.
  std::string handshakeCertificate;
};

// `clientCertificatePem` is PLUGIN_CLIENT_CERT, null or empty when unset.
// A set but unreadable certificate is an error, never a fall back to
// plaintext.
Result<ServerTransport> MakeServerTransport(const char* clientCertificatePem);

}  // namespace framework::plugin
