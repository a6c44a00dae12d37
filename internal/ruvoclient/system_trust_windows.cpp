#include <windows.h>
// After <windows.h>, which it needs.
#include <wincrypt.h>

#include <string>

#include "internal/ruvoclient/trust_store.h"

namespace ruvo::client {
namespace {

constexpr const char* kStoreName = "the Windows certificate store \"ROOT\"";

// The current user's "ROOT" store holds the machine's roots too. Windows
// fetches some roots only when its own verifier first needs them (automatic
// root updates): a root it never fetched is not there yet, and
// SSL_CERT_FILE names it. Neither the "Disallowed" store nor revocation is
// consulted.
Result<std::string> readRootStore() {
  const HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) {
    return Error::New("cannot be opened: error " + std::to_string(GetLastError()));
  }
  std::string pem;
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert != nullptr;
       cert = CertEnumCertificatesInStore(store, cert)) {
    constexpr DWORD kFlags = CRYPT_STRING_BASE64HEADER | CRYPT_STRING_NOCR;
    DWORD size = 0;
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, kFlags, nullptr, &size)) {
      continue;
    }
    std::string text(size, '\0');
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, kFlags, text.data(),
                              &size)) {
      continue;
    }
    text.resize(size);  // the count without the terminating NUL
    pem += text;
  }
  CertCloseStore(store, 0);
  return pem;
}

}  // namespace

TrustSources PlatformTrustSources() {
  return {
      .certDirsSeparator = ';',
      .systemStoreName = kStoreName,
      .readSystemStore = readRootStore,
  };
}

}  // namespace ruvo::client
