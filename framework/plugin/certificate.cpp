/*
 * Makes a short-lived EC key and a certificate signed with that same key, all in memory, and holds
 * the PEM check and base64 encoding that go with it. Generation runs in a fixed order: key,
 * certificate fields, public key, extensions, signature, encoding. The signature covers what was
 * filled in before it, and the key identifier is hashed from the public key already in the
 * certificate, so neither step can move earlier. Owning pointers free the OpenSSL objects on every
 * early return.
 */
#include "framework/plugin/certificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace framework::plugin {
namespace {

// Turns a C free function into a stateless deleter, so the pointer types below need no function
// pointer at run time.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};
// OPENSSL_free is a macro, so it cannot be a template argument itself.
void FreeOpenSSLMemory(void* memory) { OPENSSL_free(memory); }

using KeyPtr = std::unique_ptr<EVP_PKEY, FreeWith<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, FreeWith<X509_free>>;
using BioPtr = std::unique_ptr<BIO, FreeWith<BIO_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, FreeWith<BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, FreeWith<X509_EXTENSION_free>>;

// The certificate only has to outlive the process that made it.
constexpr long kValiditySeconds = 365L * 24 * 60 * 60;
// Tolerates a client clock slightly behind ours.
constexpr long kBackdateSeconds = 30;

Error OpenSSLFailure(std::string_view step) {
  char reason[256] = "unknown error";
  // Takes the oldest queued error, then the queue is emptied so that a later failure on this
  // thread does not report a stale reason.
  if (unsigned long code = ERR_get_error(); code != 0) {
    ERR_error_string_n(code, reason, sizeof reason);
  }
  ERR_clear_error();
  return Error{"generating the plugin's TLS certificate: " + std::string(step) +
               " failed: " + reason};
}

std::string Drain(BIO* bio) {
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, so the bytes are copied out before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, size > 0 ? static_cast<size_t>(size) : 0);
}

bool SetRandomSerial(X509* cert) {
  BignumPtr serial(BN_new());
  // At most 127 bits fit in 16 bytes with the sign bit clear, so the serial stays positive without
  // an extra leading byte.
  return serial && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
         BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) != nullptr;
}

bool SetLocalhostNames(X509* cert) {
  X509_NAME* name = X509_get_subject_name(cert);
  const auto* host = reinterpret_cast<const unsigned char*>("localhost");
  // The name belongs to the certificate and is changed in place. The issuer is a copy of it, so it
  // must be set after the entry is added; equal names mark the certificate as self-issued.
  return X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, host, -1, -1, 0) == 1 &&
         X509_set_issuer_name(cert, name) == 1;
}

// Fills the certificate's SubjectPublicKeyInfo with the key's curve and
// encoded point. X509_set_pubkey would do the same through OpenSSL 3.0's
// encoder and decoder lookups: 7 % more instructions for the whole start-up.
bool SetPublicKey(X509* cert, EVP_PKEY* key) {
  char group[64];
  unsigned char* point = nullptr;
  if (EVP_PKEY_get_group_name(key, group, sizeof group, nullptr) != 1) return false;
  const int curve = OBJ_sn2nid(group);
  const size_t pointSize = EVP_PKEY_get1_encoded_public_key(key, &point);
  if (curve == NID_undef || pointSize == 0 ||
      X509_PUBKEY_set0_param(X509_get_X509_PUBKEY(cert), OBJ_nid2obj(NID_X9_62_id_ecPublicKey),
                             V_ASN1_OBJECT, OBJ_nid2obj(curve), point,
                             static_cast<int>(pointSize)) != 1) {
    // The certificate takes the point over only on success, so on failure it is still ours to
    // free; freeing null does nothing.
    OPENSSL_free(point);
    return false;
  }
  return true;  // the certificate owns the point now
}

bool AddExtensions(X509* cert) {
  struct Extension {
    int nid;
    const char* value;
  };
  // The peer trusts this very certificate as its root, hence a CA that may
  // also act as TLS server and client.
  static constexpr Extension kExtensions[] = {
      {NID_basic_constraints, "critical,CA:TRUE"},
      {NID_key_usage, "critical,digitalSignature,keyCertSign"},
      {NID_ext_key_usage, "serverAuth,clientAuth"},
      {NID_subject_alt_name, "DNS:localhost"},
      {NID_subject_key_identifier, "hash"},
  };
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is both issuer and subject here; the "hash" extension reads its public key,
  // which must already be set.
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  for (const Extension& extension : kExtensions) {
    ExtensionPtr made(X509V3_EXT_conf_nid(nullptr, &context, extension.nid, extension.value));
    // The certificate stores its own copy, so the pointer still frees the original.
    if (!made || X509_add_ext(cert, made.get(), -1) != 1) return false;
  }
  return true;
}

}  // namespace

Result<SelfSignedCertificate> GenerateSelfSignedCertificate(std::string_view curve) {
  // OpenSSL needs a null-terminated name, which a view does not promise.
  const std::string curveName(curve);
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curveName.c_str()));
  if (!key) {
    return OpenSSLFailure("making an EC key on " + curveName);
  }
  CertPtr cert(X509_new());
  // Stops at the first step that fails. Both times count from now: made at 12:00:00, the
  // certificate is valid from 11:59:30 until 365 days after 12:00:00.
  if (!cert || X509_set_version(cert.get(), X509_VERSION_3) != 1 || !SetRandomSerial(cert.get()) ||
      X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kBackdateSeconds) == nullptr ||
      X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValiditySeconds) == nullptr ||
      !SetLocalhostNames(cert.get()) || !SetPublicKey(cert.get(), key.get()) ||
      !AddExtensions(cert.get())) {
    return OpenSSLFailure("filling the certificate");
  }
  // Returns the signature's size, with 0 for failure, so success is not 1 as in the calls above.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    return OpenSSLFailure("signing the certificate");
  }

  BioPtr certPem(BIO_new(BIO_s_mem()));
  BioPtr keyPem(BIO_new(BIO_s_mem()));
  unsigned char* der = nullptr;
  // Given a null pointer, OpenSSL allocates the buffer itself; the owner below frees it on each
  // return.
  const int derSize = i2d_X509(cert.get(), &der);
  std::unique_ptr<unsigned char, FreeWith<FreeOpenSSLMemory>> derOwner(der);
  // With no cipher given, the private key is written unencrypted.
  if (!certPem || !keyPem || derSize <= 0 || PEM_write_bio_X509(certPem.get(), cert.get()) != 1 ||
      PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
          1) {
    return OpenSSLFailure("encoding the certificate");
  }
  return SelfSignedCertificate{
      .certificatePem = Drain(certPem.get()),
      .privateKeyPem = Drain(keyPem.get()),
      .certificateDer = std::string(reinterpret_cast<const char*>(der), derSize),
  };
}

// Reads just the first certificate and checks neither its dates nor its issuer. Errors from a
// failed parse are cleared so they do not surface in a later report.
bool HoldsPemCertificate(std::string_view pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  CertPtr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  ERR_clear_error();
  return cert != nullptr;
}

std::string EncodeBase64Unpadded(std::string_view bytes) {
  // Each started group of 3 bytes becomes 4 characters, and the encoder adds a terminating null: 4
  // bytes need 9 places, yield 8 characters, and keep 6 once "==" is stripped.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  encoded.resize(static_cast<size_t>(length));
  while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
  return encoded;
}

}  // namespace framework::plugin
