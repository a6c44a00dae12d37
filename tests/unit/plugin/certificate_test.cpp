/*
 * Generates self-signed certificates and reads them back through OpenSSL, so the checks rest on an
 * independent parser and not on the generator's own view. The parse helpers turn the DER and PEM
 * texts into owning pointers, which the first test compares with each other and with the private
 * key. Other tests cover fresh keys, an unknown curve, PEM recognition and the unpadded base64
 * encoding.
 */
#include "framework/plugin/certificate.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace framework::plugin {
namespace {

using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// d2i_X509 moves the pointer it is given past the bytes it read, hence the local copy. Input that
// does not parse gives a null pointer.
CertPtr ParseDer(const std::string& der) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  return CertPtr(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())), X509_free);
}

CertPtr ParsePem(const std::string& pem) {
  // The BIO reads straight from the string's memory without copying it, so the string must outlive
  // the BIO.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  CertPtr cert(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr), X509_free);
  BIO_free(bio);
  return cert;
}

KeyPtr ParseKey(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  KeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr), EVP_PKEY_free);
  BIO_free(bio);
  return key;
}

std::string CurveOf(EVP_PKEY* key) {
  char name[64] = "";
  // The name starts out empty, so a key without a group parameter yields "" and fails the
  // comparison with the expected curve.
  size_t length = 0;
  EVP_PKEY_get_utf8_string_param(key, "group", name, sizeof name, &length);
  return name;
}

TEST(CertificateTest, SelfSignedLocalhostCertificateOnTheRequestedCurve) {
  // OpenSSL reports a curve under its own group name: a request for P-256 reads back as
  // prime256v1.
  for (const auto& [curve, group] :
       {std::pair{"P-256", "prime256v1"}, std::pair{"P-521", "secp521r1"}}) {
    SCOPED_TRACE(curve);
    const auto made = GenerateSelfSignedCertificate(curve);
    ASSERT_TRUE(made) << made.error();

    CertPtr fromDer = ParseDer(made->certificateDer);
    CertPtr fromPem = ParsePem(made->certificatePem);
    KeyPtr key = ParseKey(made->privateKeyPem);
    ASSERT_TRUE(fromDer && fromPem && key);
    // Both encodings must hold the same certificate, since one may be announced while the other is
    // loaded.
    EXPECT_EQ(X509_cmp(fromDer.get(), fromPem.get()), 0);
    EXPECT_EQ(X509_check_private_key(fromDer.get(), key.get()), 1);
    EXPECT_EQ(CurveOf(key.get()), group);

    // Go checks the subject alternative name only.
    EXPECT_EQ(X509_check_host(fromDer.get(), "localhost", 0, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT,
                              nullptr),
              1);
    // The peer trusts it as its own root: signed by itself, a CA, fit for
    // both TLS roles.
    EXPECT_EQ(X509_verify(fromDer.get(), key.get()), 1);
    // Exactly 1 means a version 3 certificate whose basic constraints mark it as a CA; OpenSSL
    // returns other nonzero values for weaker evidence.
    EXPECT_EQ(X509_check_ca(fromDer.get()), 1);
    // The final 0 asks about use as an end certificate, not as a CA for that purpose.
    EXPECT_EQ(X509_check_purpose(fromDer.get(), X509_PURPOSE_SSL_SERVER, 0), 1);
    EXPECT_EQ(X509_check_purpose(fromDer.get(), X509_PURPOSE_SSL_CLIENT, 0), 1);
    // The comparison returns 0 on error, so the strict signs reject an unreadable time as well as
    // a wrong one.
    EXPECT_LT(X509_cmp_current_time(X509_get0_notBefore(fromDer.get())), 0);
    EXPECT_GT(X509_cmp_current_time(X509_get0_notAfter(fromDer.get())), 0);
  }
}

TEST(CertificateTest, EveryStartMakesAFreshKeyAndCertificate) {
  const auto first = GenerateSelfSignedCertificate("P-256");
  const auto second = GenerateSelfSignedCertificate("P-256");
  ASSERT_TRUE(first && second) << first.error() << second.error();
  EXPECT_NE(first->privateKeyPem, second->privateKeyPem);
  EXPECT_NE(first->certificateDer, second->certificateDer);
}

TEST(CertificateTest, UnknownCurveIsAnError) {
  const auto made = GenerateSelfSignedCertificate("P-999");
  EXPECT_FALSE(made);
  // The message has to name the curve that was asked for.
  EXPECT_NE(made.error().find("P-999"), std::string::npos) << made.error();
}

TEST(CertificateTest, RecognisesPemCertificates) {
  const auto made = GenerateSelfSignedCertificate("P-256");
  ASSERT_TRUE(made) << made.error();
  EXPECT_TRUE(HoldsPemCertificate(made->certificatePem));
  // The private key is PEM of another type, and the half certificate has its opening line but no
  // closing one.
  for (const std::string& text :
       {std::string(), std::string("not a certificate"), made->privateKeyPem,
        made->certificatePem.substr(0, made->certificatePem.size() / 2)}) {
    EXPECT_FALSE(HoldsPemCertificate(text)) << text;
  }
}

TEST(CertificateTest, Base64DropsPaddingOnly) {
  // One leftover byte gives two characters and two give three, so "f" becomes "Zg" and "fo"
  // becomes "Zm8". The bytes fb ff bf split into 62, 63, 62, 63, which shows the standard alphabet
  // with + and /. Zero bytes need an explicit length, or the string would end at the first.
  const struct {
    std::string bytes;
    const char* encoded;
  } kCases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},
      {std::string("\0\0", 2), "AAA"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EncodeBase64Unpadded(c.bytes), c.encoded) << c.encoded;
  }
}

}  // namespace
}  // namespace framework::plugin
