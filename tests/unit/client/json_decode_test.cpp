/*
 * Checks how JSON text becomes the client's records and how values are encoded again. Decoding
 * runs in two steps, parseJSON for the text and decodeObject for the fields, and either can fail.
 * Reading is lenient about name case, unknown members, nulls and damaged UTF-8, but strict about
 * types and integer range. Encoding is strict about UTF-8 as well.
 */
#include <gtest/gtest.h>

#include <limits>

#include "internal/ruvoclient/json_codec.h"
#include "internal/ruvoclient/wire_records.h"

namespace ruvo::client {
namespace {

// Joins both steps, so a case sees a syntax error and a type error in the same way: as the error
// of the Result.
Result<DNSRecord> decodeRecord(std::string_view text) {
  Result<JSON> parsed = parseJSON(text);
  if (parsed.error()) return parsed.error();
  DNSRecord record;
  if (Error err = decodeObject(parsed.value(), record).error()) return err;
  return record;
}

TEST(JSONDecode, ReadsLeniently) {
  struct Case {
    const char* json;
    int64_t id;
    int64_t ttl;
    std::string content;
    bool state;
  };
  // Member names match in any letter case, unknown members are skipped, and null leaves a field at
  // its default, as does a document that is just null. The two numeric limits must come through
  // exactly, which a detour through a double would not allow for the maximum.
  const Case cases[] = {
      {R"({"id":5,"ttl":60,"content":"x","state":true})", 5, 60, "x", true},
      {R"({"ID":5,"TTL":60,"Content":"x","STATE":true})", 5, 60, "x", true},
      {R"({"id":5,"unknown":{"deep":[1,2]},"other":"y"})", 5, 0, "", false},
      {R"({"id":null,"ttl":null,"content":null,"state":null})", 0, 0, "", false},
      {R"({"id":1,"Id":2})", 2, 0, "", false},  // later member wins
      {R"({"Id":2,"id":1})", 1, 0, "", false},
      {R"({"id":-9223372036854775808,"ttl":9223372036854775807})",
       std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "", false},
      {R"({"id":-0})", 0, 0, "", false},
      {"null", 0, 0, "", false},
  };
  for (const Case& c : cases) {
    Result<DNSRecord> got = decodeRecord(c.json);
    ASSERT_FALSE(got.error()) << c.json << ": " << got.error().Text();
    EXPECT_EQ(got.value().ID, c.id) << c.json;
    EXPECT_EQ(got.value().TTL, c.ttl) << c.json;
    EXPECT_EQ(got.value().Content, c.content) << c.json;
    EXPECT_EQ(got.value().State, c.state) << c.json;
  }
}

TEST(JSONDecode, RefusesWrongTypesAndNumbersThatAreNotInt64) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  // A fraction or exponent is refused even when the value is whole, as with 1.0 and 1e3. One above
  // the int64 maximum has its own wording, while one below the minimum is reported like a
  // fraction. The member name is quoted as it was received, hence "Content" with a capital.
  const Case cases[] = {
      {R"({"id":"5"})", "member \"id\": expected an integer, found string"},
      {R"({"id":1.5})", "member \"id\": number 1.5 is not a 64-bit integer"},
      {R"({"id":1.0})", "member \"id\": number 1.0 is not a 64-bit integer"},
      {R"({"id":1e3})", "is not a 64-bit integer"},
      {R"({"id":9223372036854775808})", "does not fit a 64-bit integer"},
      {R"({"id":-9223372036854775809})", "is not a 64-bit integer"},
      {R"({"id":99999999999999999999999})", "is not a 64-bit integer"},
      {R"({"state":"true"})", "member \"state\": expected a boolean, found string"},
      {R"({"state":1})", "expected a boolean, found number"},
      {R"({"content":5})", "member \"content\": expected a string, found number"},
      {R"({"Content":{}})", "member \"Content\": expected a string, found object"},
      {R"([])", "expected an object, found array"},
      {R"("x")", "expected an object, found string"},
      {R"({"id":1)", "parse error"},
  };
  for (const Case& c : cases) {
    Result<DNSRecord> got = decodeRecord(c.json);
    ASSERT_TRUE(got.error()) << c.json;
    EXPECT_NE(got.error().Text().find(c.errorPart), std::string::npos)
        << c.json << " gave " << got.error().Text();
  }
}

TEST(JSONDecode, ListsDecodeElementByElement) {
  // The null element becomes a default record with id 0 and is not skipped, so later elements keep
  // their positions.
  const char* json = R"({"statusCode":200,"dnsRecords":[{"id":1},null,{"id":3}]})";
  ListDNSRecordsResponse response;
  ASSERT_FALSE(decodeObject(parseJSON(json).value(), response).error());
  ASSERT_EQ(response.DNSRecords.size(), 3u);
  EXPECT_EQ(response.DNSRecords[0].ID, 1);
  EXPECT_EQ(response.DNSRecords[1].ID, 0);
  EXPECT_EQ(response.DNSRecords[2].ID, 3);

  ListDNSRecordsResponse bad;
  const Error err =
      decodeObject(parseJSON(R"({"dnsRecords":[{"id":1},{"id":"x"}]})").value(), bad).error();
  // The message gives the path to the fault, outermost part first. Elements count from zero, so
  // element 1 is the second record.
  EXPECT_EQ(err.Text(),
            "member \"dnsRecords\": element 1: member \"id\": expected an integer, found string");

  // An object in place of a list is an error, but null reads as an empty list.
  ListDomainsResponse notAList;
  EXPECT_TRUE(decodeObject(parseJSON(R"({"domains":{}})").value(), notAList).error());
  ListDomainsResponse nullList;
  EXPECT_FALSE(decodeObject(parseJSON(R"({"domains":null})").value(), nullList).error());
  EXPECT_TRUE(nullList.Domains.empty());
}

TEST(JSONDecode, EnvelopeMembersAreCheckedInEveryResponse) {
  GetDNSRecordResponse response;
  // The id is fine in both answers, so the failure comes from the envelope alone: a status code
  // sent as a string, then an exception sent as an array.
  EXPECT_TRUE(decodeObject(parseJSON(R"({"id":1,"statusCode":"200"})").value(), response).error());
  EXPECT_TRUE(decodeObject(parseJSON(R"({"id":1,"exception":[]})").value(), response).error());
}

// A byte sequence that is not UTF-8 inside a string is read as U+FFFD (one
// for each bad sequence) instead of failing the whole answer.
TEST(JSONDecode, RepairsInvalidUTF8InStrings) {
  // These three bytes are the UTF-8 form of U+FFFD.
  const std::string kFFFD = "\xef\xbf\xbd";
  // The replacement stands for a sequence, not for a byte: the two-byte overlong slash, the
  // three-byte surrogate and the four-byte value out of range each give one. A valid character
  // right after a broken sequence survives, as the "z" following E2 82 does.
  const struct {
    const char* name;
    std::string content;  // raw bytes inside the JSON string
    std::string want;
  } cases[] = {
      {"valid ASCII", "v=spf1 -all", "v=spf1 -all"},
      {"valid multibyte", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"lone continuation byte", "a\x80z", "a" + kFFFD + "z"},
      {"byte never in UTF-8", "\xff", kFFFD},
      {"Latin-1 text", "caf\xe9", "caf" + kFFFD},
      {"truncated sequence before ASCII",
       "\xe2\x82"
       "z",
       kFFFD + "z"},
      {"truncated sequence at the end of the string", "x\xf0\x9f\x98", "x" + kFFFD},
      {"overlong slash", "\xc0\xaf", kFFFD},
      {"encoded surrogate", "\xed\xa0\x80", kFFFD},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", kFFFD},
      {"two bad bytes apart", "\xffmid\xfe", kFFFD + "mid" + kFFFD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The content is pasted in raw, so the bad bytes reach the parser unescaped. The hostname
    // after it shows that reading goes on correctly past the damage.
    const std::string body =
        R"({"id":3,"content":")" + c.content + R"(","hostname":"h.zone.test"})";
    Result<DNSRecord> got = decodeRecord(body);
    ASSERT_FALSE(got.error()) << got.error().Text();
    EXPECT_EQ(got.value().Content, c.want);
    EXPECT_EQ(got.value().ID, 3);
    EXPECT_EQ(got.value().Hostname, "h.zone.test");
  }
  // A list keeps every record, the damaged one included.
  ListDNSRecordsResponse list;
  Result<JSON> parsed = parseJSON(
      "{\"dnsRecords\":[{\"id\":1,\"content\":\"ok\"},{\"id\":2,\"content\":\"bad\xff\"}]}");
  ASSERT_FALSE(parsed.error()) << parsed.error().Text();
  ASSERT_FALSE(decodeObject(parsed.value(), list).error());
  ASSERT_EQ(list.DNSRecords.size(), 2u);
  EXPECT_EQ(list.DNSRecords[1].Content, "bad" + kFFFD);
}

TEST(JSONEncode, RefusesInvalidUTF8) {
  // Repair applies to reading only. Sending a replaced character would store something the caller
  // never wrote, so encoding returns an error, while valid multibyte text goes out unescaped.
  JSON value = {{"content", "\xff"}};
  Result<std::string> encoded = encodeJSON(value);
  EXPECT_TRUE(encoded.error());
  EXPECT_EQ(encodeJSON(JSON{{"content", "caf\xc3\xa9"}}).value(), "{\"content\":\"caf\xc3\xa9\"}");
}

}  // namespace
}  // namespace ruvo::client
