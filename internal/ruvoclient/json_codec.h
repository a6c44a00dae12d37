// JSON reading and writing by the service's wire rules. Reading is lenient:
// members a record does not bind are ignored, member names match exactly or
// else without regard to ASCII letter case, and null leaves a field as it is.
// A member of the wrong JSON type, or a number that is not an integer fitting
// int64, fails the decoding.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ruvoclient/error.h"

namespace ruvo::client {

// Keeps members in document order when reading and in insertion order when
// writing.
using JSON = nlohmann::ordered_json;

// Sequences that are not valid UTF-8 are read as U+FFFD, one for each.
Result<JSON> parseJSON(std::string_view text);
// Fails on text that is not valid UTF-8.
Result<std::string> encodeJSON(const JSON& value);

// Decodes a JSON object into fields bound to member names. The decoder keeps
// references to the bound fields and must not outlive them.
class ObjectDecoder {
 public:
  ObjectDecoder& Int(std::string_view key, int64_t& field);
  ObjectDecoder& String(std::string_view key, std::string& field);
  ObjectDecoder& Bool(std::string_view key, bool& field);
  // `decode` sees only non-null values.
  ObjectDecoder& Custom(std::string_view key, std::function<Result<void>(const JSON&)> decode);

  // An object fills the bound fields; null changes nothing; anything else
  // fails. Members are applied in document order, so a later one wins.
  Result<void> Decode(const JSON& value) const;

 private:
  struct Binding {
    std::string key;
    std::function<Result<void>(const JSON&)> decode;
  };
  const Binding* find(std::string_view key) const;

  std::vector<Binding> bindings_;
};

// Decodes a record for which an overload `bindMembers(ObjectDecoder&, T&)`
// exists.
template <typename T>
Result<void> decodeObject(const JSON& value, T& out) {
  ObjectDecoder decoder;
  bindMembers(decoder, out);
  return decoder.Decode(value);
}

// Decodes an array of records into `out`; null leaves it empty.
template <typename T>
Result<void> decodeArray(const JSON& value, std::vector<T>& out) {
  if (!value.is_array()) {
    return {Error::New(std::string("expected an array, found ") + value.type_name())};
  }
  std::vector<T> items(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (Result<void> decoded = decodeObject(value[i], items[i]); decoded.error()) {
      return {Error::Wrap("element " + std::to_string(i) + ": ", decoded.error())};
    }
  }
  out = std::move(items);
  return Result<void>::Success();
}

}  // namespace ruvo::client
