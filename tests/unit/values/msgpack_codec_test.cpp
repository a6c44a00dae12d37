/*
 * Checks the msgpack codec in both directions: the exact bytes it writes, the wider range of forms
 * it accepts, and the error text for what it refuses. Small builders turn readable hex, floats and
 * strings into wire bytes, and the tests pass these with an expected type to one decoding helper,
 * which also checks the diagnostics. The type has to be supplied because the bytes do not carry
 * it: nulls and unknowns look alike for all types tested. A sample zone with nested nulls and
 * unknowns serves the round trip and then the truncation and corruption sweeps.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/values/codec.h"
#include "tests/unit/values/decoded.h"
#include "tests/unit/values/value_builders.h"

namespace framework {
namespace {

using testing::MakeObject;
using testing::Record;
using testing::RecordType;
using testing::ZoneType;

// The ends of the integer range; the tests use these values and their nearest neighbours outside.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// "d4 00 00" -> the three bytes.
std::string Hex(std::string_view text) {
  // Two digits make one byte and spaces are skipped wherever they stand. A single digit left at
  // the end is dropped without an error, so write each byte with both digits.
  std::string bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    digits.push_back(c);
    if (digits.size() == 2) {
      bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

// The reverse of Hex, in lower case with one space between bytes; expected texts must be written
// in just that form to compare equal.
std::string ToHex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  // Unsigned, because a byte such as 0xd4 in a signed char is negative, and its shifted value
  // would index before the start of kDigits.
  for (unsigned char c : bytes) {
    if (!text.empty()) text.push_back(' ');
    text.push_back(kDigits[c >> 4]);
    text.push_back(kDigits[c & 15]);
  }
  return text;
}

// Writes the low `size` bytes of `bits`, highest first, as msgpack orders them: 256 with size 2
// takes shifts 8 and 0 and gives 01 00.
std::string BigEndian(uint64_t bits, int size) {
  std::string bytes;
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<char>((bits >> shift) & 0xff));
  }
  return bytes;
}

// Always the nine-byte form: the marker, then the bit pattern of the double. A fraction, NaN,
// infinity or negative zero thus reaches the decoder unchanged.
std::string Float64(double number) {
  return "\xcb" + BigEndian(std::bit_cast<uint64_t>(number), 8);
}
// The five-byte form: 100.0f becomes ca 42 c8 00 00.
std::string Float32(float number) { return "\xca" + BigEndian(std::bit_cast<uint32_t>(number), 4); }
// A msgpack str8 holding `text`.
std::string Str(std::string_view text) {
  // The length is a single byte, so `text` may hold at most 255 bytes. Short texts get this form
  // too, where fixstr would do: "15" becomes d9 02 31 35.
  return "\xd9" + std::string(1, static_cast<char>(text.size())) + std::string(text);
}

using testing::Decoded;

// Outcome also checks the diagnostics: none on success, exactly one error on failure. Every test
// that decodes through here makes those checks as well.
Decoded Decode(std::string_view bytes, const Type& type) {
  return testing::Outcome([&](Diagnostics& diags) { return DecodeMsgpack(bytes, type, diags); });
}

// A zone holding every kind, with null and unknown at each level.
Value SampleZone() {
  // The nested type is taken from the zone type itself, so that the settings object matches the
  // attribute it is stored in.
  Type zone = ZoneType();
  Type settings = zone.attributes()[zone.AttributeIndex("settings")].second;
  return MakeObject(
      zone,
      {{"domain", Value::String("example.com")},
       {"id", Value::Unknown(Type::Number())},
       {"records", Value::List(RecordType(),
                               {Record(Value::String("www"), Value::Number(300), Value::Bool(true)),
                                Record(Value::String(""), Value::Null(Type::Number()),
                                       Value::Unknown(Type::Bool())),
                                Value::Unknown(RecordType()), Value::Null(RecordType())})},
       {"tags", Value::List(Type::String(), {})},
       {"settings", MakeObject(settings, {{"dnssec", Value::Bool(false)}})}});
}

// The string lengths 200, 300 and 70000 lie beyond the limits of fixstr (31), str8 (255) and str16
// (65535), so each needs the next wider header. The string with a NUL is built with its length, as
// the text would otherwise end at the NUL.
TEST(MsgpackRoundTrip, EveryKindSurvivesEncodeThenDecode) {
  Type zone = ZoneType();
  struct Case {
    std::string name;
    Value value;
  } cases[] = {
      {"empty string", Value::String("")},
      {"unicode string", Value::String("h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80")},
      {"string with NUL", Value::String(std::string("a\0b", 3))},
      {"str8 string", Value::String(std::string(200, 'x'))},
      {"str16 string", Value::String(std::string(300, 'y'))},
      {"str32 string", Value::String(std::string(70000, 'z'))},
      {"true", Value::Bool(true)},
      {"false", Value::Bool(false)},
      {"null string", Value::Null(Type::String())},
      {"unknown number", Value::Unknown(Type::Number())},
      {"null list", Value::Null(Type::List(Type::String()))},
      {"unknown list", Value::Unknown(Type::List(Type::String()))},
      {"empty list", Value::List(Type::String(), {})},
      {"null object", Value::Null(zone)},
      {"unknown object", Value::Unknown(zone)},
      {"object of nulls", MakeObject(zone, {})},
      {"nested zone", SampleZone()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Decoded with the value's own type, since a null string and a null list are the same byte and
    // only the type tells them apart.
    Decoded decoded = Decode(EncodeMsgpack(c.value), c.value.type());
    // Stops the test when there is no value, which the next line dereferences, and prints the
    // decoding error instead.
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(*decoded.value, c.value);
  }
}

// The numbers stand on both sides of each change of width: 127 fits one byte and 128 needs cc 80;
// -32 fits one byte and -33 needs d0 df. Non-negative numbers take the unsigned forms, even the
// int64 maximum.
TEST(MsgpackNumbers, EncodeInSmallestFormAndDecodeBack) {
  struct Case {
    int64_t number;
    std::string bytes;
  } cases[] = {
      {0, "00"},
      {127, "7f"},
      {128, "cc 80"},
      {255, "cc ff"},
      {256, "cd 01 00"},
      {65535, "cd ff ff"},
      {65536, "ce 00 01 00 00"},
      {4294967295, "ce ff ff ff ff"},
      {4294967296, "cf 00 00 00 01 00 00 00 00"},
      {kMax, "cf 7f ff ff ff ff ff ff ff"},
      {-1, "ff"},
      {-32, "e0"},
      {-33, "d0 df"},
      {-128, "d0 80"},
      {-129, "d1 ff 7f"},
      {-32768, "d1 80 00"},
      {-32769, "d2 ff ff 7f ff"},
      {-2147483648LL, "d2 80 00 00 00"},
      {-2147483649LL, "d3 ff ff ff ff 7f ff ff ff"},
      {kMin, "d3 80 00 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string encoded = EncodeMsgpack(Value::Number(c.number));
    // The bytes are compared as well as the number, because a wider form would decode to the same
    // number and hide a wrong choice of width.
    EXPECT_EQ(ToHex(encoded), c.bytes);
    Decoded decoded = Decode(encoded, Type::Number());
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(decoded.value->AsNumber(), c.number);
  }
}

// The decoder goes by the number and not by its form: wider integers than needed, floats and
// decimal text all count if the number is whole. "1.50e1" is 15 and "100e-2" is 1. Zero stays zero
// even with an exponent too large for 64 bits, and negative zero becomes plain 0.
TEST(MsgpackNumbers, AcceptsEveryIntegralFormTerraformMaySend) {
  struct Case {
    std::string name;
    std::string bytes;
    int64_t expected;
  } cases[] = {
      {"int8 holding a positive", Hex("d0 05"), 5},
      {"int64 holding a positive", Hex("d3 00 00 00 00 00 00 00 2a"), 42},
      {"uint8 holding a small number", Hex("cc 05"), 5},
      {"float64 integral", Float64(100.0), 100},
      {"float32 integral", Float32(100.0f), 100},
      {"float64 negative zero", Float64(-0.0), 0},
      {"float64 at the int64 minimum", Float64(-9223372036854775808.0), kMin},
      {"text integer", Str("15"), 15},
      {"text with plus sign", Str("+5"), 5},
      {"text with exponent", Str("1e3"), 1000},
      {"text with upper-case exponent", Str("2E2"), 200},
      {"text with integral fraction", Str("1.50e1"), 15},
      {"text with zero fraction", Str("7.000"), 7},
      {"text with negative exponent", Str("100e-2"), 1},
      {"text zero with huge exponent", Str("0e99999999999999999999"), 0},
      {"text at the int64 maximum", Str("9223372036854775807"), kMax},
      {"text at the int64 minimum", Str("-9223372036854775808"), kMin},
      {"text with leading zeros", Str("000000000000000000000042"), 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded decoded = Decode(c.bytes, Type::Number());
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(*decoded.value, Value::Number(c.expected));
  }
}

// Whole numbers outside int64 and numbers with a fraction get different errors. 2^63 as a float is
// exact and one above the maximum, so it is out of range, while -2^63 is accepted above.
// "1e-99999999999999" is a fraction and is not rounded to 0. Text must be a bare decimal number:
// no blanks, no hexadecimal, and digits after the sign and the "e".
TEST(MsgpackNumbers, RefusesNonIntegersNamingTheAttribute) {
  const std::string kFraction =
      ".ttl: a number with a fractional part cannot be used as an integer";
  const std::string kRange = ".ttl: number out of range of a 64-bit integer";
  const std::string kNotDecimal = ".ttl: string is not a decimal number";
  struct Case {
    std::string name;
    std::string number;
    std::string error;
  } cases[] = {
      {"float fraction", Float64(1.5), kFraction},
      {"negative float fraction", Float64(-0.25), kFraction},
      {"float32 fraction", Float32(2.5f), kFraction},
      {"text fraction", Str("1.5"), kFraction},
      {"text fraction by exponent", Str("15e-1"), kFraction},
      {"text tiny fraction", Str("1e-99999999999999"), kFraction},
      {"uint64 maximum", Hex("cf ff ff ff ff ff ff ff ff"), kRange},
      {"uint64 just above int64", Hex("cf 80 00 00 00 00 00 00 00"), kRange},
      {"float 1e20", Float64(1e20), kRange},
      {"float -1e20", Float64(-1e20), kRange},
      {"float 2^63", Float64(9223372036854775808.0), kRange},
      {"float infinity", Float64(std::numeric_limits<double>::infinity()), kRange},
      {"float NaN", Float64(std::nan("")), ".ttl: NaN cannot be used as a number"},
      {"text 20 digits", Str("99999999999999999999"), kRange},
      {"text just above int64", Str("9223372036854775808"), kRange},
      {"text just below int64", Str("-9223372036854775809"), kRange},
      {"text 1e19", Str("1e19"), kRange},
      {"text huge exponent", Str("1e99999999999999999999"), kRange},
      {"text word", Str("ten"), kNotDecimal},
      {"text empty", Str(""), kNotDecimal},
      {"text blank around", Str(" 5"), kNotDecimal},
      {"text exponent without digits", Str("1e"), kNotDecimal},
      {"text sign only", Str("-"), kNotDecimal},
      {"text hexadecimal", Str("0x10"), kNotDecimal},
  };
  // The number sits inside an object so that the error has an attribute to name; a bare number
  // would be reported without a path.
  Type type = Type::Object({{"ttl", Type::Number()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A map of one entry: 81, the three-letter key "ttl", then the number's bytes as its value.
    Decoded decoded = Decode(Hex("81 a3 74 74 6c") + c.number, type);
    EXPECT_FALSE(decoded.value);
    EXPECT_EQ(decoded.error, c.error);
  }
}

// A Float64 attribute takes every number Terraform may send as its nearest
// double, and nothing that is no finite number.
TEST(MsgpackFloat64, TakesAnyFiniteNumberInEveryForm) {
  // Here rounding is allowed, unlike for integers: the uint64 maximum has no exact double and
  // becomes 2^64, as does the literal it is compared with. Text too small for a double gives 0
  // rather than an error.
  struct Case {
    std::string name;
    std::string bytes;
    double expected;
  } cases[] = {
      {"float64", Float64(0.5), 0.5},
      {"float32", Float32(0.25f), 0.25},
      {"positive fixint", Hex("05"), 5},
      {"negative int", Hex("d0 80"), -128},
      {"uint64 maximum", Hex("cf ff ff ff ff ff ff ff ff"), 18446744073709551615.0},
      {"text fraction", Str("0.5"), 0.5},
      {"text with plus and exponent", Str("+25e-2"), 0.25},
      {"text beyond int64", Str("1e20"), 1e20},
      {"text below the smallest double", Str("1e-400"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded decoded = Decode(c.bytes, Type::Float64());
    ASSERT_TRUE(decoded.value) << decoded.error;
    // A number that arrives as an integer, such as the fixint 5, must still come out with the
    // Float64 type.
    EXPECT_EQ(decoded.value->type(), Type::Float64());
    EXPECT_EQ(decoded.value->AsFloat64(), c.expected);
  }
  // Always a float 64, exact, 2^64 (no integer holds it) included.
  for (const double number : {0.1, 5.0, -0.0, 18446744073709551616.0, -1e300}) {
    SCOPED_TRACE(number);
    const std::string encoded = EncodeMsgpack(Value::Float64(number));
    // Comparing bytes also catches what == does not: -0.0 equals 0.0 but differs in the sign bit,
    // and 5.0 must not shrink to the one-byte integer.
    EXPECT_EQ(ToHex(encoded), ToHex(Float64(number)));
    Decoded roundTrip = Decode(encoded, Type::Float64());
    ASSERT_TRUE(roundTrip.value) << roundTrip.error;
    EXPECT_EQ(*roundTrip.value, Value::Float64(number));
  }
  EXPECT_EQ(Type::Float64().JSON(), "\"number\"");  // Terraform's one number type
}

// Infinity sent as a float and "1e400" sent as text get different errors: the first is no finite
// number, the second is one that no double can hold. The text "inf" is refused as not decimal,
// although common C and C++ parsers read it as infinity.
TEST(MsgpackFloat64, RefusesWhatIsNoFiniteNumberNamingTheAttribute) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"NaN", Float64(std::nan("")), ".rate: NaN cannot be used as a number"},
      {"infinity", Float64(std::numeric_limits<double>::infinity()),
       ".rate: an infinite number cannot be used as a number"},
      {"text beyond the largest double", Str("1e400"),
       ".rate: number out of range of a 64-bit float"},
      {"text word", Str("inf"), ".rate: string is not a decimal number"},
      {"text hexadecimal", Str("0x10"), ".rate: string is not a decimal number"},
      {"bool", Hex("c3"), ".rate: number required"},
  };
  Type type = Type::Object({{"rate", Type::Float64()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As in the integer test, a map of one entry, here with the four-letter key "rate".
    Decoded decoded = Decode(Hex("81 a4 72 61 74 65") + c.bytes, type);
    EXPECT_FALSE(decoded.value);
    EXPECT_EQ(decoded.error, c.error);
  }
}

// A whole unknown object is written as the same three bytes as an unknown string, without its
// attributes, and a null object is the single byte c0.
TEST(MsgpackUnknown, EncodesAsTerraformsPlainUnknown) {
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Unknown(Type::String()))), "d4 00 00");
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Unknown(ZoneType()))), "d4 00 00");
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Null(ZoneType()))), "c0");
}

// An extension decodes as unknown whatever its type byte or content; only its length matters, to
// find where it ends. In c7 03 0c 81 01 c2 the length is 3, and the three bytes after the type
// byte are passed over. The 11 forms run against 5 types, so the same bytes must take on whichever
// type is expected.
TEST(MsgpackUnknown, EveryExtensionFormDecodesAsUnknownOfTheExpectedType) {
  struct Case {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"plain unknown fixext1", "d4 00 00"},
      {"refined unknown ext8 with prefix", "c7 0a 0c 82 01 c2 02 a5 68 65 6c 6c 6f"},
      {"refined unknown not null", "c7 03 0c 81 01 c2"},
      {"fixext2", "d5 0c 01 02"},
      {"fixext4", "d6 0c 01 02 03 04"},
      {"fixext8", "d7 0c 00 00 00 00 00 00 00 00"},
      {"fixext16", "d8 0c 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"empty ext8", "c7 00 0c"},
      {"ext16", "c8 00 03 0c 81 01 c2"},
      {"ext32", "c9 00 00 00 03 0c 81 01 c2"},
      {"unrecognised extension type", "d4 63 00"},
  };
  Type types[] = {Type::String(), Type::Number(), Type::Bool(), Type::List(RecordType()),
                  ZoneType()};
  for (const Case& c : cases) {
    for (const Type& type : types) {
      SCOPED_TRACE(c.name + " as " + type.JSON());
      Decoded decoded = Decode(Hex(c.bytes), type);
      ASSERT_TRUE(decoded.value) << decoded.error;
      // Equal to a plain unknown: a refinement such as a known prefix is not kept.
      EXPECT_EQ(*decoded.value, Value::Unknown(type));
    }
  }
}

TEST(MsgpackUnknown, RefinedUnknownInsideAnObject) {
  // {"name": <refined unknown>, "ttl": 300}, as Terraform plans a computed name.
  Decoded decoded =
      Decode(Hex("82 a4 6e 61 6d 65 c7 0a 0c 82 01 c2 02 a5 68 65 6c 6c 6f a3 74 74 6c cd 01 2c"),
             RecordType());
  ASSERT_TRUE(decoded.value) << decoded.error;
  // "ttl" read as 300 shows that exactly ten content bytes were passed over, as a wrong length
  // would lose the next key. "proxied" is not in the map and so is null.
  EXPECT_EQ(*decoded.value,
            Record(Value::Unknown(Type::String()), Value::Number(300), Value::Null(Type::Bool())));
  // One unknown attribute is enough, although the object itself and its "ttl" are known.
  EXPECT_FALSE(decoded.value->IsWhollyKnown());
}

// The type lists "b" before "a", yet "a" (a1 61) is written first: the order comes from the names,
// not from the declaration or the values given.
TEST(MsgpackObjects, EncodesAttributesSortedByName) {
  Type type = Type::Object({{"b", Type::Bool()}, {"a", Type::String()}});
  Value value = MakeObject(type, {{"a", Value::String("x")}, {"b", Value::Bool(true)}});
  EXPECT_EQ(ToHex(EncodeMsgpack(value)), "82 a1 61 a1 78 a1 62 c3");
}

TEST(MsgpackObjects, AcceptsAnyKeyOrderAndTreatsMissingAsNull) {
  Value expected = Record(Value::String("www"), Value::Number(60), Value::Bool(true));
  // The same three entries in three orders: name "www", proxied true, ttl 60 (3c).
  std::string sorted = "83 a4 6e 61 6d 65 a3 77 77 77 a7 70 72 6f 78 69 65 64 c3 a3 74 74 6c 3c";
  std::string reversed = "83 a3 74 74 6c 3c a7 70 72 6f 78 69 65 64 c3 a4 6e 61 6d 65 a3 77 77 77";
  std::string shuffled = "83 a7 70 72 6f 78 69 65 64 c3 a3 74 74 6c 3c a4 6e 61 6d 65 a3 77 77 77";
  for (const std::string& bytes : {sorted, reversed, shuffled}) {
    Decoded decoded = Decode(Hex(bytes), RecordType());
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(*decoded.value, expected);
  }

  // A map with "ttl" alone: the two attributes left out are null, not an error and not unknown.
  Decoded partial = Decode(Hex("81 a3 74 74 6c 3c"), RecordType());
  ASSERT_TRUE(partial.value) << partial.error;
  EXPECT_EQ(*partial.value,
            Record(Value::Null(Type::String()), Value::Number(60), Value::Null(Type::Bool())));
}

// The text before ": " leads to the value at fault, with list positions counted from 0. In
// ".records[1].name" the first record is an empty map, which is valid, and the second has the
// number 2a as its name. A wrong key is reported at the object that holds it, hence ".records[0]"
// without the key, and no prefix at all at the top level.
TEST(MsgpackDecode, RefusesValuesThatDoNotFitTheType) {
  struct Case {
    std::string name;
    Type type;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"unknown attribute", RecordType(), "81 a5 62 6f 67 75 73 c0",
       "unsupported attribute \"bogus\""},
      {"duplicate attribute", RecordType(), "82 a3 74 74 6c 01 a3 74 74 6c 02",
       "duplicate attribute \"ttl\""},
      {"integer attribute name", RecordType(), "81 01 c0", "attribute names must be strings"},
      {"number for string", Type::String(), "05", "string required"},
      {"bool for number", Type::Number(), "c3", "number required"},
      {"array for number", Type::Number(), "90", "number required"},
      {"integer for bool", Type::Bool(), "01", "bool required"},
      {"map for list", Type::List(Type::String()), "80", "list required"},
      {"array for object", RecordType(), "90", "object required"},
      {"wrong kind inside list", Type::List(Type::String()), "92 a1 61 c3", "[1]: string required"},
      {"wrong kind deep inside", ZoneType(),
       "81 a7 72 65 63 6f 72 64 73 92 80 81 a4 6e 61 6d 65 2a",
       ".records[1].name: string required"},
      {"unknown attribute deep inside", ZoneType(), "81 a7 72 65 63 6f 72 64 73 91 81 a1 78 c0",
       ".records[0]: unsupported attribute \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded decoded = Decode(Hex(c.bytes), c.type);
    EXPECT_FALSE(decoded.value);
    EXPECT_EQ(decoded.error, c.error);
  }
}

// No bytes at all is a null of the expected type, while input that starts and breaks off is an
// error.
TEST(MsgpackDecode, EmptyInputIsNull) {
  Decoded decoded = Decode("", ZoneType());
  ASSERT_TRUE(decoded.value);
  EXPECT_EQ(*decoded.value, Value::Null(ZoneType()));
}

// Malformed bytes are reported as such even where the type is wrong too: 92 01 c1 is an array
// where an object is expected, yet the error is "invalid input" and not "object required". Headers
// that announce four billion elements with almost no data behind them must end as truncated. The
// runs of 91 are arrays of one element, each inside the last; a million of them must meet the
// depth limit, not the end of the stack.
TEST(MsgpackDecode, RefusesMalformedInput) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"reserved byte", Hex("c1"), "msgpack: invalid input"},
      {"reserved byte inside array", Hex("92 01 c1"), "msgpack: invalid input"},
      {"short string", Hex("a5 68 65"), "msgpack: truncated input"},
      {"short uint64", Hex("cf 00 00"), "msgpack: truncated input"},
      {"array missing elements", Hex("dc 00 05 01"), "msgpack: truncated input"},
      {"map missing a value", Hex("81 a1 61"), "msgpack: truncated input"},
      {"array32 of four billion", Hex("dd ff ff ff ff"), "msgpack: truncated input"},
      {"map32 of four billion", Hex("df ff ff ff ff a1 61"), "msgpack: truncated input"},
      {"nested huge arrays", Hex("dd ff ff ff ff dd ff ff ff ff dd ff ff ff ff"),
       "msgpack: truncated input"},
      {"str32 of four gigabytes", Hex("db ff ff ff ff 61"), "msgpack: truncated input"},
      {"ext32 of four gigabytes", Hex("c9 ff ff ff ff 0c"), "msgpack: truncated input"},
      {"ext header only", Hex("d4"), "msgpack: truncated input"},
      {"data after the value", Hex("c0 c0"), "msgpack: unexpected data after the value"},
      {"deep nesting", std::string(100, '\x91') + Hex("c0"), "msgpack: value nested too deeply"},
      {"very deep nesting", std::string(1'000'000, '\x91'), "msgpack: value nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded decoded = Decode(c.bytes, ZoneType());
    EXPECT_FALSE(decoded.value);
    EXPECT_EQ(decoded.error, c.error);
  }
}

TEST(MsgpackDecode, EveryTruncationOfAValidValueFails) {
  std::string encoded = EncodeMsgpack(SampleZone());
  // Starts at 1 because empty input is a valid null, and stops one byte short of the whole value,
  // which would decode.
  for (size_t size = 1; size < encoded.size(); ++size) {
    Decoded decoded = Decode(std::string_view(encoded).substr(0, size), ZoneType());
    EXPECT_FALSE(decoded.value) << "prefix of " << size << " bytes";
    // A cut anywhere gives the same error, since the headers before it still announce more than is
    // left.
    EXPECT_EQ(decoded.error, "msgpack: truncated input") << "prefix of " << size << " bytes";
  }
}

// Tries all 256 values at each position of the encoded zone. A changed byte may still give a valid
// value, such as another letter in a name, so success is not an error here; a failure must carry a
// reason.
TEST(MsgpackDecode, CorruptedBytesNeverCrashAndAlwaysExplain) {
  std::string encoded = EncodeMsgpack(SampleZone());
  for (size_t at = 0; at < encoded.size(); ++at) {
    for (int byte = 0; byte < 256; ++byte) {
      // A fresh copy each time, so that the input differs from the valid one in at most one byte.
      std::string corrupted = encoded;
      corrupted[at] = static_cast<char>(byte);
      Decoded decoded = Decode(corrupted, ZoneType());
      if (!decoded.value) {
        EXPECT_FALSE(decoded.error.empty()) << "byte " << at << " set to " << byte;
      }
    }
  }
}

}  // namespace
}  // namespace framework
