// The certificate authorities an HTTPS exchange trusts, found the way Go
// programs (Terraform among them) find them, so that the provider runs on
// any Linux distribution and in containers without a fixed bundle path:
//
//   1. SSL_CERT_FILE (a PEM file) and SSL_CERT_DIR (folders, ':'-separated),
//      when either is set: only what they name;
//   2. otherwise the first bundle file that exists among the known places of
//      Debian/Ubuntu, Fedora/RHEL/Amazon Linux, SUSE and Alpine;
//   3. otherwise the first known certificate folder that holds any.
//
// Folders are read whole (every PEM file in them), so they need no OpenSSL
// hash links. Verification itself is never switched off: finding nothing is
// an error that names every place looked at and the variable to set.
#pragma once

#include <string>
#include <vector>

#include "internal/ruvoclient/error.h"

namespace ruvo::client {

struct TrustSources {
  std::string certFile;  // SSL_CERT_FILE, empty when unset
  std::string certDirs;  // SSL_CERT_DIR, empty when unset
  std::vector<std::string> bundleFiles;  // known bundles, first found wins
  std::vector<std::string> bundleDirs;   // known folders, when no bundle exists
};

// The environment's variables and the known places of the distributions.
TrustSources SystemTrustSources();

struct TrustStore {
  std::string pem;                   // every certificate found, concatenated
  std::vector<std::string> origins;  // the files and folders they came from
};

// Reads the certificates `sources` lead to. Fails when they lead to none.
Result<TrustStore> LoadTrustStore(const TrustSources& sources);

}  // namespace ruvo::client
