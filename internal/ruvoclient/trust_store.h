// The certificate authorities an HTTPS exchange trusts, found the way Go
// programs (Terraform among them) find them, so that the provider runs on
// any Linux distribution and in containers without a fixed bundle path:
//
//   1. SSL_CERT_FILE (a PEM file) and SSL_CERT_DIR (folders, ':'-separated,
//      ';' on Windows), when either is set: only what they name;
//   2. otherwise the operating system's own store where it keeps one instead
//      of files: Windows' "ROOT" store (system_trust_windows.cpp);
//   3. otherwise the first bundle file that exists among the known places of
//      Debian/Ubuntu, Fedora/RHEL/Amazon Linux, SUSE, Alpine and macOS
//      (system_trust_posix.cpp);
//   4. otherwise the first known certificate folder that holds any.
//
// Folders are read whole (every PEM file in them), so they need no OpenSSL
// hash links. Verification itself is never switched off: finding nothing is
// an error that names every place looked at and the variable to set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "internal/ruvoclient/error.h"

namespace ruvo::client {

struct TrustSources {
  std::string certFile;          // SSL_CERT_FILE, empty when unset
  std::string certDirs;          // SSL_CERT_DIR, empty when unset
  char certDirsSeparator = ':';  // between SSL_CERT_DIR's folders
  // The operating system's own store, read before any file: its name for
  // messages, and its certificates as PEM text. No reader where the system
  // keeps its authorities in files.
  std::string systemStoreName;
  std::function<Result<std::string>()> readSystemStore;
  std::vector<std::string> bundleFiles;  // known bundles, first found wins
  std::vector<std::string> bundleDirs;   // known folders, when no bundle exists
};

// The environment's variables and this operating system's store or places.
TrustSources SystemTrustSources();

// This operating system's part of SystemTrustSources: everything but the
// environment's variables (system_trust_posix.cpp, system_trust_windows.cpp).
TrustSources PlatformTrustSources();

struct TrustStore {
  std::string pem;                   // every certificate found, concatenated
  std::vector<std::string> origins;  // the files and folders they came from
};

// Reads the certificates `sources` lead to. Fails when they lead to none.
Result<TrustStore> LoadTrustStore(const TrustSources& sources);

}  // namespace ruvo::client
