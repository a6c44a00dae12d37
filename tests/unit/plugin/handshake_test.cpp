/*
 * Checks the pieces of the plugin start-up handshake one by one: the cookie test, the choice of
 * protocol version, the registry address check and the text of the announced line. The refusals
 * are checked by their messages too, which must repeat the input that was turned down.
 */
#include "framework/plugin/handshake.h"

#include <gtest/gtest.h>

namespace framework::plugin {
namespace {

TEST(HandshakeTest, MagicCookieMustMatchExactly) {
  const std::string cookie(kMagicCookieValue);
  EXPECT_TRUE(HasMagicCookie(cookie.c_str()));
  // The null entry stands for a variable that is not set.
  for (const char* other : {static_cast<const char*>(nullptr), "", "d602bf8f",
                            "D602BF8F470BC67CA7FAA0386276BBDD4330EFAF76D1A219CB4D6991CA9872B2"}) {
    EXPECT_FALSE(HasMagicCookie(other)) << (other ? other : "(unset)");
  }
  // Trailing space is not trimmed away before the comparison.
  EXPECT_FALSE(HasMagicCookie((cookie + " ").c_str()));
}

// A missing or empty offer is accepted, and an entry that is no number, as in "x,6", does not
// spoil a list that also holds 6.
TEST(HandshakeTest, NegotiatesProtocol6WhenTheClientOffersIt) {
  for (const char* offered :
       {static_cast<const char*>(nullptr), "", "6", "5,6", "6,5", "6,7", "x,6"}) {
    const Status negotiated = NegotiateProtocolVersion(offered);
    EXPECT_TRUE(negotiated) << (offered ? offered : "(unset)") << ": " << negotiated.error();
    EXPECT_EQ(negotiated.error(), "");
  }
}

TEST(HandshakeTest, RefusesClientsThatDoNotOfferProtocol6) {
  // An entry must be exactly 6: "60" and "06x" only contain the digit, and " 6" is not trimmed.
  for (const char* offered : {"5", "4,5", "7", "60", "06x", " 6", "5,,7"}) {
    const Status refused = NegotiateProtocolVersion(offered);
    ASSERT_FALSE(refused) << offered;
    EXPECT_NE(refused.error().find("protocol version 6"), std::string::npos) << refused.error();
    EXPECT_NE(refused.error().find(offered), std::string::npos) << refused.error();
  }
}

TEST(HandshakeTest, RegistryAddressHasThreeNonEmptyParts) {
  EXPECT_TRUE(CheckRegistryAddress("registry.terraform.io/ruvo/ruvo"));
  // Three of these have three parts with one empty: the middle, the first or the last. The others
  // have too few or too many.
  for (const char* address :
       {"", "ruvo/ruvo", "registry.terraform.io//ruvo", "/registry.terraform.io/ruvo",
        "registry.terraform.io/ruvo/", "registry.terraform.io/ruvo/ruvo/extra"}) {
    const Status refused = CheckRegistryAddress(address);
    ASSERT_FALSE(refused) << address;
    // The quotes make even the empty address visible in the message, as "".
    EXPECT_NE(refused.error().find(std::string("\"") + address + "\""), std::string::npos)
        << refused.error();
  }
}

TEST(HandshakeTest, LineCarriesVersionsListenerProtocolAndCertificate) {
  EXPECT_EQ(HandshakeLine("unix", "/tmp/plugin-abc/plugin.sock", "MIIBkTCCAT"),
            "1|6|unix|/tmp/plugin-abc/plugin.sock|grpc|MIIBkTCCAT\n");
  // Without a certificate the last separator stays, so the line still splits into six fields.
  EXPECT_EQ(HandshakeLine("unix", "/tmp/p/plugin.sock", ""), "1|6|unix|/tmp/p/plugin.sock|grpc|\n");
  EXPECT_EQ(HandshakeLine("tcp", "127.0.0.1:10123", "MIIB"), "1|6|tcp|127.0.0.1:10123|grpc|MIIB\n");
}

}  // namespace
}  // namespace framework::plugin
