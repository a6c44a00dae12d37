/*
 * Checks how state JSON text turns into a typed Value under the Type passed alongside it. The
 * tests go through DecodeJSON, whose Decoded result carries an optional value and an error text,
 * and compare these with hand-built Values or expected messages. Success cases assert the value
 * before dereferencing it and print the error when it is absent. Table and loop cases put their
 * JSON into the trace, so a failure shows which input caused it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "framework/values/codec.h"
#include "tests/unit/values/decoded.h"
#include "tests/unit/values/value_builders.h"

namespace framework {
namespace {

using testing::MakeObject;
using testing::Record;
using testing::RecordType;
using testing::ZoneType;

using testing::Decoded;

// Outcome supplies the Diagnostics the decoder reports into and folds them, with the decoder's
// result, into one Decoded.
Decoded DecodeJSON(std::string_view json, const Type& type) {
  return testing::Outcome([&](Diagnostics& diags) { return DecodeStateJSON(json, type, diags); });
}

// Looks the nested type up in ZoneType instead of spelling it out again, so the expected object
// keeps the same type if the zone's shape changes.
Type Settings() { return ZoneType().attributes()[ZoneType().AttributeIndex("settings")].second; }

TEST(StateJSON, DecodesNestedStateWithListsOfObjects) {
  Decoded decoded = DecodeJSON(R"({
      "domain": "example.com", "id": 12,
      "records": [{"name": "www", "ttl": 300, "proxied": true},
                  {"name": null, "ttl": -1, "proxied": false}],
      "tags": ["a", "\u00e9"],
      "settings": {"dnssec": true}})",
                               ZoneType());
  ASSERT_TRUE(decoded.value) << decoded.error;
  Value expected = MakeObject(
      ZoneType(),
      {{"domain", Value::String("example.com")},
       {"id", Value::Number(12)},
       {"records",
        Value::List(RecordType(),
                    {Record(Value::String("www"), Value::Number(300), Value::Bool(true)),
                     Record(Value::Null(Type::String()), Value::Number(-1), Value::Bool(false))})},
       {"tags", Value::List(Type::String(), {Value::String("a"), Value::String("\xc3\xa9")})},
       {"settings", MakeObject(Settings(), {{"dnssec", Value::Bool(true)}})}});
  EXPECT_EQ(*decoded.value, expected);
  // A null attribute still counts as known, so the record without a name does not spoil this.
  EXPECT_TRUE(decoded.value->IsWhollyKnown());
}

// Unknown keys are dropped at both levels: "legacy" in the zone and "priority" in the record. The
// record's absent ttl and proxied become nulls of their own types.
TEST(StateJSON, IgnoresAttributesAnOlderSchemaWrote) {
  Decoded decoded = DecodeJSON(
      R"({"domain": "example.com", "legacy": {"deep": [1, 2]}, "records": [{"name": "a", "priority": 5}]})",
      ZoneType());
  ASSERT_TRUE(decoded.value) << decoded.error;
  EXPECT_EQ(
      *decoded.value,
      MakeObject(ZoneType(),
                 {{"domain", Value::String("example.com")},
                  {"records", Value::List(RecordType(),
                                          {Record(Value::String("a"), Value::Null(Type::Number()),
                                                  Value::Null(Type::Bool()))})}}));
}

TEST(StateJSON, MissingAndNullAttributesAreNull) {
  for (std::string_view json : {"{}", R"({"domain": null, "records": null, "settings": null})"}) {
    SCOPED_TRACE(json);
    Decoded decoded = DecodeJSON(json, ZoneType());
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(*decoded.value, MakeObject(ZoneType(), {}));
  }
  // A null document gives a null of the object type, which is a different value from the object
  // full of null attributes expected above.
  Decoded whole = DecodeJSON("null", ZoneType());
  ASSERT_TRUE(whole.value) << whole.error;
  EXPECT_EQ(*whole.value, Value::Null(ZoneType()));
}

// The value is judged as written, not by its spelling: 1e3 is 1000 and 60.0 is 60. Above 2^53
// doubles are two or more apart, so 12345678901234567.5 would become 12345678901234568 and lose
// its fraction, while -9223372036854775809 would land on the valid minimum.
TEST(StateJSON, NumbersFollowTheIntegerRules) {
  struct Case {
    std::string json;
    std::optional<int64_t> expected;
    std::string error;
  } cases[] = {
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), ""},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), ""},
      {"1e3", 1000, ""},
      {"60.0", 60, ""},
      {"1.5", std::nullopt, ".ttl: a number with a fractional part cannot be used as an integer"},
      {"9223372036854775808", std::nullopt, ".ttl: number out of range of a 64-bit integer"},
      {"18446744073709551615", std::nullopt, ".ttl: number out of range of a 64-bit integer"},
      {"1e20", std::nullopt, ".ttl: number out of range of a 64-bit integer"},
      {"1.5e300", std::nullopt, ".ttl: number out of range of a 64-bit integer"},
      // As doubles these two would round to valid integers.
      {"-9223372036854775809", std::nullopt, ".ttl: number out of range of a 64-bit integer"},
      {"12345678901234567.5", std::nullopt,
       ".ttl: a number with a fractional part cannot be used as an integer"},
  };
  Type type = Type::Object({{"ttl", Type::Number()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Decoded decoded = DecodeJSON(R"({"ttl": )" + c.json + "}", type);
    // A case with an expected number must decode; one without must fail with exactly its error
    // text.
    if (c.expected) {
      ASSERT_TRUE(decoded.value) << decoded.error;
      EXPECT_EQ(decoded.value->Attribute("ttl")->AsNumber(), *c.expected);
    } else {
      EXPECT_FALSE(decoded.value);
      EXPECT_EQ(decoded.error, c.error);
    }
  }
}

TEST(StateJSON, AFloat64TakesFractionsAndWholeNumbersAlike) {
  Type type = Type::Object({{"rate", Type::Float64()}});
  // Only the first element spells out std::pair; it fixes the element type for the bare braces
  // after it.
  for (const auto& [json, expected] : {std::pair{"0.5", 0.5}, {"2", 2.0}, {"1e-2", 0.01}}) {
    SCOPED_TRACE(json);
    Decoded decoded = DecodeJSON(std::string(R"({"rate": )") + json + "}", type);
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(*decoded.value->Attribute("rate"), Value::Float64(expected));
  }
  EXPECT_FALSE(DecodeJSON(R"({"rate": 1e400})", type).value);  // no double holds it
}

// Errors start with the path to the offending value: a dot before each attribute and a zero-based
// index for list elements, so .records[1].name is the name in the second record. A mismatch at the
// root has no path.
TEST(StateJSON, RefusesWrongTypesNamingTheAttribute) {
  struct Case {
    std::string json;
    std::string error;
  } cases[] = {
      {R"({"domain": 5})", ".domain: string required"},
      {R"({"id": "12"})", ".id: number required"},
      {R"({"settings": {"dnssec": "true"}})", ".settings.dnssec: bool required"},
      {R"({"records": {"name": "a"}})", ".records: list required"},
      {R"({"records": [{"name": "a"}, ["b"]]})", ".records[1]: object required"},
      {R"({"records": [{"name": "a"}, {"name": 7}]})", ".records[1].name: string required"},
      {R"(["domain"])", "object required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Decoded decoded = DecodeJSON(c.json, ZoneType());
    EXPECT_FALSE(decoded.value);
    EXPECT_EQ(decoded.error, c.error);
  }
}

// Syntax is checked before types: "[1,]" is also not an object, yet it must report a parse error.
// The inputs cover a missing brace, empty text, a leading zero and a trailing comma.
TEST(StateJSON, RefusesBrokenJSON) {
  for (std::string_view json : {R"({"domain": "example.com")", "", "{\"id\": 01}", "[1,]"}) {
    SCOPED_TRACE(json);
    Decoded decoded = DecodeJSON(json, ZoneType());
    EXPECT_FALSE(decoded.value);
    EXPECT_TRUE(decoded.error.starts_with("state JSON: ")) << decoded.error;
    // Only this fragment is matched, leaving the rest of the parser's wording free to change.
    EXPECT_NE(decoded.error.find("parse error"), std::string::npos) << decoded.error;
  }
}

}  // namespace
}  // namespace framework
