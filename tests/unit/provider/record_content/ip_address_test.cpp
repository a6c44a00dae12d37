/*
 * Exercises the parsing of IP address text, the canonical text printed from the result, and the
 * stricter literal check. The accepting table sends each text through parseIPAddress and then
 * canonicalIPText, so a wrong output may come from either step. The refusing table stops at the
 * parser.
 */
#include "internal/provider/record_content/ip_address.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::provider {
namespace {

struct ParsedCase {
  std::string text;
  IPAddress::Family family;
  std::string canonical;
};

TEST(ParseIPAddress, AcceptsIPv4AndIPv6FormsWithCanonicalText) {
  using F = IPAddress::Family;
  const ParsedCase cases[] = {
      {"192.0.2.10", F::IPv4, "192.0.2.10"},
      {"0.0.0.0", F::IPv4, "0.0.0.0"},
      {"255.255.255.255", F::IPv4, "255.255.255.255"},
      {"2001:0DB8:0:0:0:0:0:0001", F::IPv6, "2001:db8::1"},
      {"::", F::IPv6, "::"},
      {"0:0:0:0:0:0:0:0", F::IPv6, "::"},
      {"::1", F::IPv6, "::1"},
      {"1::", F::IPv6, "1::"},
      {"ABCD:EF01:2345:6789:abcd:ef01:2345:6789", F::IPv6,
       "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
      // A lone zero group is 0, never "::".
      {"2001:db8:0:1:1:1:1:1", F::IPv6, "2001:db8:0:1:1:1:1:1"},
      {"1:2:3:4:5:6:7::", F::IPv6, "1:2:3:4:5:6:7:0"},
      {"::2:3:4:5:6:7:8", F::IPv6, "0:2:3:4:5:6:7:8"},
      // The longest zero run wins; of equal runs the leftmost.
      {"2001:0:0:1:0:0:0:1", F::IPv6, "2001:0:0:1::1"},
      {"2001:db8:0:0:1:0:0:1", F::IPv6, "2001:db8::1:0:0:1"},
      // Embedded and mapped IPv4 is IPv6; only the mapped range prints dotted.
      {"::ffff:192.0.2.10", F::IPv6, "::ffff:192.0.2.10"},
      {"::FFFF:C000:020A", F::IPv6, "::ffff:192.0.2.10"},
      {"::ffff:0:0", F::IPv6, "::ffff:0.0.0.0"},
      {"::192.0.2.1", F::IPv6, "::c000:201"},
      {"64:ff9b::192.0.2.33", F::IPv6, "64:ff9b::c000:221"},
      {"1:2:3:4:5:6:1.2.3.4", F::IPv6, "1:2:3:4:5:6:102:304"},
      // Zones are kept verbatim after "%".
      {"fe80::1%eth0", F::IPv6, "fe80::1%eth0"},
      {"FE80:0::A%Eth0", F::IPv6, "fe80::a%Eth0"},
      {"::ffff:1.2.3.4%z", F::IPv6, "::ffff:1.2.3.4%z"},
  };
  for (const auto& c : cases) {
    const std::optional<IPAddress> address = parseIPAddress(c.text);
    // An assertion rather than an expectation, because the next lines dereference the result; a
    // failure here ends the test and leaves the later cases unrun.
    ASSERT_TRUE(address.has_value()) << c.text;
    EXPECT_EQ(address->family, c.family) << c.text;
    EXPECT_EQ(canonicalIPText(*address), c.canonical) << c.text;
  }
}

TEST(ParseIPAddress, RefusesMalformedText) {
  const std::string cases[] = {
      "", "192.0.2", "192.0.2.010", "01.2.3.4", "0.0.0.00", "256.1.1.1", "1.2.3.4.5", "1.2.3.",
      "1..2.3", "+1.2.3.4", " 192.0.2.10", "192.0.2.10 ", "192.0.2.10\n", "1.2.3.4%eth0",
      "1.2.3.4/32", "example.com",
      // IPv6: group count, "::" use, digits, embedded IPv4 placement, zones.
      "1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7::8", "1::2::3", ":::", ":",
      ":1::", "1::2:", "12345::", "::g", "::ffff:1.2.3.04", "::ffff:1.2.3",
      "1.2.3.4::", "::1.2.3.4:5", "1:2:3:4:5:6:7:1.2.3.4", "1:2:3:4:5:6::1.2.3.4", "fe80::1%",
      "2001:db8::/32", " ::1"};
  for (const auto& text : cases) {
    EXPECT_FALSE(parseIPAddress(text).has_value()) << text;
  }
}

TEST(IsIPLiteral, AcceptsAddressesWithoutZone) {
  EXPECT_TRUE(isIPLiteral("192.0.2.10"));
  EXPECT_TRUE(isIPLiteral("2001:db8::1"));
  EXPECT_TRUE(isIPLiteral("::ffff:192.0.2.10"));
  // The parser accepts this text, as the table of accepted forms shows, so a true result from
  // parsing alone is not enough for a literal: the zone has to be ruled out as well.
  EXPECT_FALSE(isIPLiteral("fe80::1%eth0"));
  EXPECT_FALSE(isIPLiteral("192.0.2.010"));
  EXPECT_FALSE(isIPLiteral("target.zone.test"));
  EXPECT_FALSE(isIPLiteral(""));
}

}  // namespace
}  // namespace ruvo::provider
