#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <msgpack.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/values/codec.h"
#include "framework/values/decode_path.h"
#include "framework/values/float_from_chars.h"

namespace framework {
namespace {

// Deeper than any schema this framework can declare; bounds the parser's
// stack on hostile input.
constexpr size_t kMaxDepth = 64;

constexpr std::string_view kFractional =
    "a number with a fractional part cannot be used as an integer";
constexpr std::string_view kOutOfRange = "number out of range of a 64-bit integer";
constexpr std::string_view kNotANumber = "NaN cannot be used as a number";
constexpr std::string_view kBadNumberText = "string is not a decimal number";
constexpr std::string_view kInfinite = "an infinite number cannot be used as a number";
constexpr std::string_view kOutOfFloatRange = "number out of range of a 64-bit float";

// An int64 or the reason the source number is not one.
struct Integer {
  int64_t value = 0;
  std::string_view error;
};

Integer IntegerFromUnsigned(uint64_t number) {
  if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return {0, kOutOfRange};
  }
  return {static_cast<int64_t>(number), {}};
}

Integer IntegerFromDouble(double number) {
  if (std::isnan(number)) return {0, kNotANumber};
  // Infinities pass this test and are reported by the range check below instead.
  if (std::isfinite(number) && std::trunc(number) != number) return {0, kFractional};
  // 2^63 is exact as a double; every double below it converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  // The lower bound is inclusive because -2^63 is itself an int64, while 2^63 is one past the
  // largest.
  if (!(number >= -kLimit && number < kLimit)) return {0, kOutOfRange};
  return {static_cast<int64_t>(number), {}};
}

// Decimal text as Terraform writes numbers too big or precise for a
// msgpack int or float: [+-]digits[.digits][(e|E)[+-]digits]. The value is
// worked out exactly, so "1.50e1" is 15 and "1.05e1" is fractional.
Integer IntegerFromText(std::string_view text) {
  size_t pos = 0;
  // Both helpers answer false at the end of the text, so the scan needs no separate bounds checks.
  auto at = [&](char c) { return pos < text.size() && text[pos] == c; };
  auto digit = [&] { return pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; };

  bool negative = at('-');
  if (negative || at('+')) ++pos;
  std::string mantissa;
  while (digit()) mantissa.push_back(text[pos++]);
  int64_t exponent = 0;
  if (at('.')) {
    ++pos;
    while (digit()) {
      mantissa.push_back(text[pos++]);
      // Dropping the point scales the mantissa by ten per fractional digit, which the exponent
      // takes back: "1.50" becomes 150 with exponent -2.
      --exponent;
    }
  }
  // Digits on one side of the point are enough: "5." and ".5" get past here, while "", "-" and "."
  // do not.
  if (mantissa.empty()) return {0, kBadNumberText};
  if (at('e') || at('E')) {
    ++pos;
    bool negativeExponent = at('-');
    if (negativeExponent || at('+')) ++pos;
    if (!digit()) return {0, kBadNumberText};
    // Saturate: any exponent this large already decides fractional or out of range.
    constexpr int64_t kExponentCap = 1'000'000'000;
    int64_t written = 0;
    while (digit()) written = std::min(kExponentCap, written * 10 + (text[pos++] - '0'));
    exponent += negativeExponent ? -written : written;
  }
  // Leftover characters reject the whole text, so "12 " and "0x10" are errors rather than 12 and
  // 0.
  if (pos != text.size()) return {0, kBadNumberText};

  size_t first = mantissa.find_first_not_of('0');
  // Zero is settled before the exponent is looked at, so "0.00" and "0e99" are both 0; the
  // trimming below also needs a nonzero digit to find.
  if (first == std::string::npos) return {0, {}};
  size_t last = mantissa.find_last_not_of('0');
  // Trailing zeros move into the exponent, so that a negative exponent afterwards proves a real
  // fraction. "1.50e1" is 150 with exponent -1, then 15 with exponent 0; "1.05e1" stays 105 with
  // exponent -1 and is fractional.
  exponent += static_cast<int64_t>(mantissa.size() - 1 - last);
  std::string_view significant = std::string_view(mantissa).substr(first, last - first + 1);
  if (exponent < 0) return {0, kFractional};
  // 19 digits always fit an uint64, and 20 never fit an int64.
  if (static_cast<int64_t>(significant.size()) + exponent > 19) return {0, kOutOfRange};
  uint64_t magnitude = 0;
  for (char c : significant) magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  // Runs at most 18 times, since there is at least one significant digit and the total is capped
  // at 19.
  for (int64_t i = 0; i < exponent; ++i) magnitude *= 10;
  if (!negative) return IntegerFromUnsigned(magnitude);
  constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;
  if (magnitude > kMinMagnitude) return {0, kOutOfRange};
  // Negating while still unsigned lets a magnitude of 2^63 become the smallest int64; negating it
  // as an int64 would overflow.
  return {static_cast<int64_t>(0 - magnitude), {}};
}

// A number as its nearest double, or the reason it has none.
struct Float {
  double value = 0;
  std::string_view error;
};

Float FloatFromDouble(double number) {
  if (std::isnan(number)) return {0, kNotANumber};
  if (!std::isfinite(number)) return {0, kInfinite};
  return {number, {}};
}

// The same decimal text IntegerFromText reads, to the nearest double; the
// grammar is IntegerFromText's, so text it refuses is refused here too.
Float FloatFromText(std::string_view text) {
  if (IntegerFromText(text).error == kBadNumberText) return {0, kBadNumberText};
  const std::string_view digits = text.substr(!text.empty() && text[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, ec] = FloatFromChars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // strtod tells overflow (infinity) from underflow (as good as zero);
    // the C locale's decimal point is the one this text uses.
    const double nearest = std::strtod(std::string(digits).c_str(), nullptr);
    if (std::isinf(nearest)) return {0, kOutOfFloatRange};
    return {nearest, {}};
  }
  if (ec != std::errc() || end != digits.data() + digits.size()) return {0, kBadNumberText};
  return {value, {}};
}

// Walks the whole input once without building anything, so that unpacking
// afterwards only allocates for lengths that the input really backs.
struct StructureCheck : msgpack::null_visitor {
  bool start_array(uint32_t) { return Enter(); }
  bool end_array() { return Leave(); }
  bool start_map(uint32_t) { return Enter(); }
  bool end_map() { return Leave(); }
  void parse_error(size_t, size_t) { malformed = true; }
  void insufficient_bytes(size_t, size_t) { truncated = true; }

  bool Enter() {
    // Counts open arrays and maps together, so the 65th nested container trips the limit, and
    // returning false stops the parse there.
    if (++depth > kMaxDepth) too_deep = true;
    return !too_deep;
  }
  bool Leave() {
    --depth;
    return true;
  }

  size_t depth = 0;
  bool malformed = false;
  bool truncated = false;
  bool too_deep = false;
};

std::optional<std::string> CheckStructure(std::string_view bytes) {
  StructureCheck check;
  size_t offset = 0;
  bool parsed = msgpack::parse(bytes.data(), bytes.size(), offset, check);
  // Depth is tested first because a parse stopped by the visitor also returns false, which would
  // otherwise be reported as truncated input.
  if (check.too_deep) return "msgpack: value nested too deeply";
  if (check.malformed) return "msgpack: invalid input";
  if (check.truncated || !parsed) return "msgpack: truncated input";
  // The parser stops after one complete value and leaves offset just past it, so a second value or
  // stray bytes show up as a difference here.
  if (offset != bytes.size()) return "msgpack: unexpected data after the value";
  return std::nullopt;
}

// Terraform writes str; bin is accepted as the same bytes.
std::optional<std::string_view> TextOf(const msgpack::object& object) {
  if (object.type == msgpack::type::STR)
    return std::string_view(object.via.str.ptr, object.via.str.size);
  if (object.type == msgpack::type::BIN)
    return std::string_view(object.via.bin.ptr, object.via.bin.size);
  return std::nullopt;
}

std::string Quoted(std::string_view text) {
  // Dumping as JSON adds the quotes and escapes control characters; the replace handler
  // substitutes invalid UTF-8, where the default one would throw.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Decodes an unpacked msgpack object along a type, tracking the attribute
// path for error texts.
class Decoder {
 public:
  explicit Decoder(Diagnostics& diags) : diags_(diags) {}

  std::optional<Value> Decode(const msgpack::object& object, const Type& type) {
    if (object.type == msgpack::type::NIL) return Value::Null(type);
    // Plain (type 0) and refined (type 12) unknowns alike; refinements are
    // only hints, and other types are treated the same for forward compatibility.
    if (object.type == msgpack::type::EXT) return Value::Unknown(type);
    switch (type.kind()) {
      case Kind::String:
        if (std::optional<std::string_view> text = TextOf(object)) {
          return Value::String(std::string(*text));
        }
        return Fail("string required");
      case Kind::Number:
        return DecodeNumber(object);
      case Kind::Float64:
        return DecodeFloat(object);
      case Kind::Bool:
        if (object.type != msgpack::type::BOOLEAN) return Fail("bool required");
        return Value::Bool(object.via.boolean);
      case Kind::List:
        return DecodeList(object, type);
      case Kind::Object:
        return DecodeObject(object, type);
    }
    return Fail("unsupported type");
  }

 private:
  std::optional<Value> DecodeNumber(const msgpack::object& object) {
    Integer number;
    switch (object.type) {
      case msgpack::type::POSITIVE_INTEGER:
        number = IntegerFromUnsigned(object.via.u64);
        break;
      case msgpack::type::NEGATIVE_INTEGER:
        number = {object.via.i64, {}};
        break;
      case msgpack::type::FLOAT32:
      case msgpack::type::FLOAT64:
        number = IntegerFromDouble(object.via.f64);
        break;
      default: {
        std::optional<std::string_view> text = TextOf(object);
        if (!text) return Fail("number required");
        number = IntegerFromText(*text);
      }
    }
    if (!number.error.empty()) return Fail(number.error);
    return Value::Number(number.value);
  }

  std::optional<Value> DecodeFloat(const msgpack::object& object) {
    Float number;
    switch (object.type) {
      case msgpack::type::POSITIVE_INTEGER:
        number = {static_cast<double>(object.via.u64), {}};
        break;
      case msgpack::type::NEGATIVE_INTEGER:
        number = {static_cast<double>(object.via.i64), {}};
        break;
      case msgpack::type::FLOAT32:
      case msgpack::type::FLOAT64:
        number = FloatFromDouble(object.via.f64);
        break;
      default: {
        std::optional<std::string_view> text = TextOf(object);
        if (!text) return Fail("number required");
        number = FloatFromText(*text);
      }
    }
    if (!number.error.empty()) return Fail(number.error);
    return Value::Float64(number.value);
  }

  std::optional<Value> DecodeList(const msgpack::object& object, const Type& type) {
    if (object.type != msgpack::type::ARRAY) return Fail("list required");
    std::vector<Value> elements;
    elements.reserve(object.via.array.size);
    for (uint32_t i = 0; i < object.via.array.size; ++i) {
      path_.EnterIndex(i);
      std::optional<Value> element = Decode(object.via.array.ptr[i], type.element());
      if (!element) return std::nullopt;
      path_.Leave();
      elements.push_back(std::move(*element));
    }
    return Value::List(type.element(), std::move(elements));
  }

  std::optional<Value> DecodeObject(const msgpack::object& object, const Type& type) {
    if (object.type != msgpack::type::MAP) return Fail("object required");
    const Type::Attributes& attributeTypes = type.attributes();
    std::vector<std::optional<Value>> decoded(attributeTypes.size());
    for (uint32_t i = 0; i < object.via.map.size; ++i) {
      const msgpack::object_kv& entry = object.via.map.ptr[i];
      std::optional<std::string_view> name = TextOf(entry.key);
      if (!name) return Fail("attribute names must be strings");
      int index = type.AttributeIndex(*name);
      if (index < 0) return Fail("unsupported attribute " + Quoted(*name));
      if (decoded[index]) return Fail("duplicate attribute " + Quoted(*name));
      path_.EnterAttribute(*name);
      decoded[index] = Decode(entry.val, attributeTypes[index].second);
      if (!decoded[index]) return std::nullopt;
      path_.Leave();
    }
    std::vector<Value> attributes;
    attributes.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
      attributes.push_back(decoded[i] ? std::move(*decoded[i])
                                      : Value::Null(attributeTypes[i].second));
    }
    return Value::Object(type, std::move(attributes));
  }

  std::optional<Value> Fail(std::string_view reason) { return path_.Fail(reason, diags_); }

  detail::DecodePath path_;
  Diagnostics& diags_;
};

// The packer's output stream: appends to a string.
struct StringSink {
  void write(const char* data, size_t size) { bytes.append(data, size); }
  std::string bytes;
};

// Always as a float 64, which every double is exactly. (The library's
// pack_double writes whole numbers as integers, and converts 2^64 to an
// integer type that cannot hold it.) The packer writes a body's bytes as
// they are, so the header and the big-endian bits go out that way.
void PackFloat64(double number, msgpack::packer<StringSink>& packer) {
  const uint64_t bits = std::bit_cast<uint64_t>(number);
  char bytes[9];
  bytes[0] = static_cast<char>(0xcb);
  for (int i = 0; i < 8; ++i) bytes[1 + i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xff);
  packer.pack_bin_body(bytes, sizeof bytes);
}

void Encode(const Value& value, msgpack::packer<StringSink>& packer) {
  if (value.IsNull()) {
    packer.pack_nil();
    return;
  }
  if (value.IsUnknown()) {
    // Terraform's plain unknown: fixext1 of type 0 with a zero byte.
    packer.pack_ext(1, 0);
    packer.pack_ext_body("\0", 1);
    return;
  }
  switch (value.type().kind()) {
    case Kind::String: {
      const std::string& text = value.AsString();
      packer.pack_str(static_cast<uint32_t>(text.size()));
      packer.pack_str_body(text.data(), static_cast<uint32_t>(text.size()));
      return;
    }
    case Kind::Number:
      packer.pack_int64(value.AsNumber());
      return;
    case Kind::Float64:
      PackFloat64(value.AsFloat64(), packer);
      return;
    case Kind::Bool:
      if (value.AsBool()) {
        packer.pack_true();
      } else {
        packer.pack_false();
      }
      return;
    case Kind::List:
      packer.pack_array(static_cast<uint32_t>(value.Elements().size()));
      for (const Value& element : value.Elements()) Encode(element, packer);
      return;
    case Kind::Object: {
      const Type::Attributes& attributeTypes = value.type().attributes();
      packer.pack_map(static_cast<uint32_t>(attributeTypes.size()));
      for (size_t i = 0; i < attributeTypes.size(); ++i) {
        const std::string& name = attributeTypes[i].first;
        packer.pack_str(static_cast<uint32_t>(name.size()));
        packer.pack_str_body(name.data(), static_cast<uint32_t>(name.size()));
        Encode(value.Attributes()[i], packer);
      }
      return;
    }
  }
}

}  // namespace

std::optional<Value> DecodeMsgpack(std::string_view bytes, const Type& type, Diagnostics& diags) {
  // Must precede the structure check, which would call empty input truncated.
  if (bytes.empty()) return Value::Null(type);
  try {
    if (std::optional<std::string> problem = CheckStructure(bytes)) {
      diags.AddError(kDecodeError, std::move(*problem));
      return std::nullopt;
    }
    // Strings may point into `bytes`: the object does not outlive this call.
    auto referenceInput = [](msgpack::type::object_type, size_t, void*) { return true; };
    msgpack::object_handle unpacked = msgpack::unpack(bytes.data(), bytes.size(), referenceInput);
    return Decoder(diags).Decode(unpacked.get(), type);
  } catch (const std::exception& e) {
    // The library reports some malformed input by throwing.
    diags.AddError(kDecodeError, std::string("msgpack: ") + e.what());
    return std::nullopt;
  }
}

std::string EncodeMsgpack(const Value& value) {
  StringSink sink;
  msgpack::packer<StringSink> packer(sink);
  Encode(value, packer);
  // A member of a local is not moved implicitly on return, so without the move the whole buffer
  // would be copied.
  return std::move(sink.bytes);
}

}  // namespace framework
