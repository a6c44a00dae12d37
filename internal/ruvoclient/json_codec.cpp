/*
 * Turns JSON text into values and back, and copies object members into a caller's fields. The
 * typed binders wrap a checking lambda and register it through Custom, so Decode treats every
 * binding alike: it looks up each member of the object and runs the decoder found. Exceptions of
 * the JSON library are caught in parseJSON and encodeJSON and come back as errors.
 */
#include "internal/ruvoclient/json_codec.h"

#include <utf8.h>

#include <limits>

#include "internal/text/ascii_case.h"

namespace ruvo::client {
namespace {

Error wrongType(const char* expected, const JSON& value) {
  return Error::New(std::string("expected ") + expected + ", found " + value.type_name());
}

}  // namespace

Result<JSON> parseJSON(std::string_view text) {
  try {
    if (utf8::is_valid(text)) return JSON::parse(text);
    // The service passes on bytes that are not UTF-8 (in a TXT value, say);
    // each bad sequence costs one U+FFFD rather than the whole answer.
    return JSON::parse(utf8::replace_invalid(text));
  } catch (const JSON::exception& e) {
    return Error::New(e.what());
  }
}

Result<std::string> encodeJSON(const JSON& value) {
  try {
    // The default dump() is strict: it throws on a string that is not UTF-8, which becomes the
    // error below.
    return value.dump();
  } catch (const JSON::exception& e) {
    return Error::New(e.what());
  }
}

ObjectDecoder& ObjectDecoder::Int(std::string_view key, int64_t& field) {
  return Custom(key, [&field](const JSON& value) -> Result<void> {
    // The parser stores non-negative integers as unsigned, so the range is checked before the
    // conversion: 9223372036854775808 would otherwise wrap to a negative number.
    if (value.is_number_unsigned()) {
      if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return {Error::New("number " + value.dump() + " does not fit a 64-bit integer")};
      }
    } else if (!value.is_number_integer()) {
      // type_name() says "number" for integers and fractions alike, so 1.5 gets a message that
      // shows the value instead. 1.0 is refused too.
      return {value.is_number_float()
                  ? Error::New("number " + value.dump() + " is not a 64-bit integer")
                  : wrongType("an integer", value)};
    }
    field = value.get<int64_t>();
    return Result<void>::Success();
  });
}

ObjectDecoder& ObjectDecoder::String(std::string_view key, std::string& field) {
  return Custom(key, [&field](const JSON& value) -> Result<void> {
    if (!value.is_string()) return {wrongType("a string", value)};
    field = value.get<std::string>();
    return Result<void>::Success();
  });
}

ObjectDecoder& ObjectDecoder::Bool(std::string_view key, bool& field) {
  return Custom(key, [&field](const JSON& value) -> Result<void> {
    if (!value.is_boolean()) return {wrongType("a boolean", value)};
    field = value.get<bool>();
    return Result<void>::Success();
  });
}

ObjectDecoder& ObjectDecoder::Custom(std::string_view key,
                                     std::function<Result<void>(const JSON&)> decode) {
  bindings_.push_back({std::string(key), std::move(decode)});
  return *this;
}

const ObjectDecoder::Binding* ObjectDecoder::find(std::string_view key) const {
  for (const Binding& binding : bindings_) {
    if (binding.key == key) return &binding;
  }
  // Only after no binding matched exactly, so an exact name wins over an earlier binding that
  // differs in case.
  for (const Binding& binding : bindings_) {
    if (text::equalFold(binding.key, key)) return &binding;
  }
  return nullptr;
}

Result<void> ObjectDecoder::Decode(const JSON& value) const {
  if (value.is_null()) return Result<void>::Success();
  if (!value.is_object()) return {wrongType("an object", value)};
  for (const auto& [key, member] : value.items()) {
    const Binding* binding = find(key);
    if (binding == nullptr || member.is_null()) continue;
    // The first failure ends the decoding; fields set by earlier members keep their new values.
    if (Result<void> decoded = binding->decode(member); decoded.error()) {
      return {Error::Wrap("member \"" + key + "\": ", decoded.error())};
    }
  }
  return Result<void>::Success();
}

}  // namespace ruvo::client
