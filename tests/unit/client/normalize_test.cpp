/*
 * Runs normalizeDNSRecord on records built by hand and checks Content after the call, which
 * changes the record in place. A line made of a name ending in a dot, a numeric TTL, the class IN
 * in either case, a type and a value is cut down to the value. Other texts come back byte for
 * byte, and a second test shows that neighbouring fields keep theirs.
 */
#include "internal/ruvoclient/normalize.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

TEST(NormalizeDNSRecord, ReducesZoneFileLinesToTheirValue) {
  struct Case {
    std::string content;
    std::string want;
  };
  // Blanks between fields may be tabs, line breaks or Unicode spaces, yet a line break inside the
  // value makes the text no zone-file line, so it stays whole.
  const Case cases[] = {
      // Zone-file lines: the value alone, trimmed.
      {"www.example.com. 300 IN A 192.0.2.1", "192.0.2.1"},
      {"example.com. 3600 in MX 10 mail.example.com.", "10 mail.example.com."},
      {"  host.example.   60\tIn  TXT   some  text here  ", "some  text here"},
      {"\u00a0x.example. 1 IN AAAA 2001:db8::1\u2003", "2001:db8::1"},
      {"x.example.\n300\nIN\nCNAME\ntarget.example.", "target.example."},
      {"x.example. 300 IN CAA 0 issue \"ca.example\"", "0 issue \"ca.example\""},
      // Not zone-file lines: unchanged, untrimmed.
      {"192.0.2.1", "192.0.2.1"},
      {"  10 mail.example.com.  ", "  10 mail.example.com.  "},
      {"x.example. 300 IN A", "x.example. 300 IN A"},
      {"x.example. 300 IN A   ", "x.example. 300 IN A   "},
      {"x.example 300 IN A 192.0.2.1", "x.example 300 IN A 192.0.2.1"},
      {"x.example. ttl IN A 192.0.2.1", "x.example. ttl IN A 192.0.2.1"},
      {"x.example. 300 CH A 192.0.2.1", "x.example. 300 CH A 192.0.2.1"},
      {"x.example. 300 IN TXT line one\nline two", "x.example. 300 IN TXT line one\nline two"},
      {"", ""},
  };
  for (const Case& c : cases) {
    DNSRecord record;
    record.Content = c.content;
    normalizeDNSRecord(record);
    EXPECT_EQ(record.Content, c.want) << "content: " << c.content;
  }
}

TEST(NormalizeDNSRecord, TouchesNoOtherField) {
  // Two members besides Content hold complete zone-file lines, so a rewrite applied to the wrong
  // field would show.
  DNSRecord record{7,
                   1,
                   " zone.test. ",
                   "www",
                   "www.zone.test. 300 IN A 1.2.3.4",
                   " a ",
                   true,
                   300,
                   "www.zone.test. 300 IN A 192.0.2.1",
                   "t",
                   "g",
                   "h.example. 1 IN A 1.1.1.1"};
  DNSRecord want = record;
  want.Content = "192.0.2.1";
  normalizeDNSRecord(record);
  EXPECT_EQ(record.ID, want.ID);
  EXPECT_EQ(record.DomainName, want.DomainName);
  EXPECT_EQ(record.Hostname, want.Hostname);
  EXPECT_EQ(record.RecordType, want.RecordType);
  EXPECT_EQ(record.Host, want.Host);
  EXPECT_EQ(record.Content, want.Content);
}

}  // namespace
}  // namespace ruvo::client
