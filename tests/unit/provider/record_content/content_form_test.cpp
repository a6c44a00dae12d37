/*
 * Checks how record content is read into one normal text, so that two spellings of a value compare
 * equal. A shared helper reduces a reading to its canonical text, and the tests compare that text
 * for the types that have a form. A type without one gives no reading at all, while malformed
 * content of a supported type gives a reading that carries a problem message.
 */
#include "internal/provider/record_content/content_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ruvo::provider {
namespace {

// Folds two outcomes into nullopt: a type without a form and content with a problem. A test that
// must tell them apart, or check the message, has to call readContentForm itself.
std::optional<std::string> canonical(const std::string& type, const std::string& content) {
  const std::optional<ContentReading> reading = readContentForm(client::RecordType(type), content);
  if (!reading || !reading->problem.empty()) return std::nullopt;
  return reading->canonical;
}

// Every way of writing one value reads as one text.
TEST(ReadContentForm, OtherFormsOfOneValueReadAlike) {
  struct Case {
    std::string type;
    std::string content;
    std::string canonical;
  };
  const Case cases[] = {
      {"MX", "10 mail.zone.test", "10 mail.zone.test"},
      {"MX", "010  Mail.Zone.Test.", "10 mail.zone.test"},
      {"mx", "0\t.", "0 ."},
      {"SRV", "10 60 5060 sip.zone.test.", "10 60 5060 sip.zone.test"},
      {"SRV", "00010 060   05060 SIP.zone.test", "10 60 5060 sip.zone.test"},
      {"CAA", "0 issue \"ca.example\"", "0 issue \"ca.example\""},
      {"CAA", "0 ISSUE ca.example", "0 issue \"ca.example\""},
      {"CAA", "128 iodef \"mailto:sec@zone.test\"", "128 iodef \"mailto:sec@zone.test\""},
      {"CAA", "0 issue \"ca.example; account=1\"", "0 issue \"ca.example; account=1\""},
      {"CAA", "0 issue \"a\\\"b\"", "0 issue \"a\\\"b\""},
      {"CAA", "0 issue \"\"", "0 issue \"\""},
      {"NS", "NS1.Other.Example.", "ns1.other.example"},
      {"PTR", "host.zone.test", "host.zone.test"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canonical(c.type, c.content), c.canonical) << c.type << " " << c.content;
  }
  // A CAA value keeps its letter case; a changed number is another value.
  EXPECT_NE(canonical("CAA", "0 issue \"CA.example\""), canonical("CAA", "0 issue \"ca.example\""));
  // Two refused values would both be nullopt and compare equal, so this also fails if neither side
  // can be read.
  EXPECT_NE(canonical("MX", "10 mail.zone.test"), canonical("MX", "20 mail.zone.test"));
}

TEST(ReadContentForm, TypesWithoutAFormHaveNone) {
  for (const char* type : {"A", "AAAA", "CNAME", "TXT", "TLSA", ""}) {
    EXPECT_FALSE(readContentForm(client::RecordType(type), "10 x").has_value()) << type;
    EXPECT_FALSE(contentFormOf(client::RecordType(type)).has_value()) << type;
  }
}

TEST(ReadContentForm, NamesAtTheLimitsOfDNS) {
  const std::string label63(63, 'a');
  // 253 characters: three labels of 63, one of 61, three dots between.
  const std::string name253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  ASSERT_EQ(name253.size(), 253u);
  // The final dot brings the text to 254 characters yet it must pass, so the root dot does not
  // count towards the limit.
  EXPECT_TRUE(canonical("NS", name253 + ".").has_value());
  // The extra letter makes the last label 62 long, still within 63, so the total of 254 is the
  // sole reason for refusal.
  const std::optional<ContentReading> tooLong =
      readContentForm(client::RecordType("NS"), name253 + "b");
  ASSERT_TRUE(tooLong.has_value());
  EXPECT_EQ(tooLong->problem, "the name server \"" + name253 + "b\" is longer than 253 characters");
  EXPECT_FALSE(canonical("PTR", "a..b").has_value());
  EXPECT_FALSE(canonical("PTR", "..").has_value());
}

}  // namespace
}  // namespace ruvo::provider
