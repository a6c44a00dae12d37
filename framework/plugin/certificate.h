// Self-signed certificates for go-plugin's automatic mutual TLS, made with
// OpenSSL. Each side of the connection makes a fresh key and certificate at
// every start and hands the other its certificate, which the other then
// trusts as its only root. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "framework/plugin/result.h"

namespace framework::plugin {

struct SelfSignedCertificate {
  std::string certificatePem;
  std::string privateKeyPem;  // PKCS#8
  std::string certificateDer;
};

// Makes an ECDSA key on the named curve ("P-256", "P-521", ...) and a
// certificate for it, signed by itself, valid for DNS name "localhost" (Go
// checks the subject alternative name, never the common name), usable as a
// TLS server and client certificate and as its own root. Fails when OpenSSL
// does.
Result<SelfSignedCertificate> GenerateSelfSignedCertificate(std::string_view curve);

// True when `pem` holds at least one PEM certificate that OpenSSL can read.
bool HoldsPemCertificate(std::string_view pem);

// Standard base64 without the trailing "=" padding, as go-plugin's handshake
// carries the server certificate.
std::string EncodeBase64Unpadded(std::string_view bytes);

}  // namespace framework::plugin
