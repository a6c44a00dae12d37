#include "internal/ruvoclient/trust_store.h"

namespace ruvo::client {

// macOS keeps the roots it ships in /etc/ssl/cert.pem as well as in its
// keychains. Roots added only to a keychain (a company's CA from an MDM
// profile or Keychain Access) are not in that file: SSL_CERT_FILE names them.
TrustSources PlatformTrustSources() {
  return {
      .bundleFiles =
          {
              "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Alpine
              "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL, Amazon Linux
              "/etc/ssl/ca-bundle.pem",                             // SUSE
              "/etc/pki/tls/cacert.pem",                            // OpenELEC
              "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // CentOS, RHEL 7+
              "/etc/ssl/cert.pem",                                  // Alpine, BSDs, macOS
          },
      .bundleDirs = {"/etc/ssl/certs", "/etc/pki/tls/certs"},
  };
}

}  // namespace ruvo::client
