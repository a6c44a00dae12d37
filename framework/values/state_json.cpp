#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/values/codec.h"

namespace framework {
namespace {

// Decodes parsed state JSON along a type, tracking the attribute path for
// error texts. Attributes the type does not know are skipped: they belong
// to an older schema.
class StateDecoder {
 public:
  explicit StateDecoder(std::string* error) : error_(error) {}

  std::optional<Value> Decode(const nlohmann::json& json, const Type& type) {
    if (json.is_null()) return Value::Null(type);
    switch (type.kind()) {
      case Kind::String:
        if (!json.is_string()) return Fail("string required");
        return Value::String(json.get<std::string>());
      case Kind::Number: return DecodeNumber(json);
      case Kind::Bool:
        if (!json.is_boolean()) return Fail("bool required");
        return Value::Bool(json.get<bool>());
      case Kind::List: return DecodeList(json, type);
      case Kind::Object: return DecodeObject(json, type);
    }
    return Fail("unsupported type");
  }

 private:
  std::optional<Value> DecodeNumber(const nlohmann::json& json) {
    if (!json.is_number()) return Fail("number required");
    // The msgpack codec owns the rules that turn a number into an int64
    // (fractions, range, NaN); JSON numbers go through it unchanged.
    std::vector<uint8_t> packed = nlohmann::json::to_msgpack(json);
    std::string reason;
    std::optional<Value> number = DecodeMsgpack(
        std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()),
        Type::Number(), &reason);
    if (!number) return Fail(reason);
    return number;
  }

  std::optional<Value> DecodeList(const nlohmann::json& json, const Type& type) {
    if (!json.is_array()) return Fail("list required");
    std::vector<Value> elements;
    elements.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
      size_t mark = Enter("[" + std::to_string(i) + "]");
      std::optional<Value> element = Decode(json[i], type.element());
      if (!element) return std::nullopt;
      Leave(mark);
      elements.push_back(std::move(*element));
    }
    return Value::List(type.element(), std::move(elements));
  }

  std::optional<Value> DecodeObject(const nlohmann::json& json, const Type& type) {
    if (!json.is_object()) return Fail("object required");
    std::vector<Value> attributes;
    attributes.reserve(type.attributes().size());
    for (const auto& [name, attributeType] : type.attributes()) {
      auto member = json.find(name);
      if (member == json.end()) {
        attributes.push_back(Value::Null(attributeType));
        continue;
      }
      size_t mark = Enter("." + name);
      std::optional<Value> attribute = Decode(*member, attributeType);
      if (!attribute) return std::nullopt;
      Leave(mark);
      attributes.push_back(std::move(*attribute));
    }
    return Value::Object(type, std::move(attributes));
  }

  size_t Enter(const std::string& step) {
    size_t mark = path_.size();
    path_ += step;
    return mark;
  }
  void Leave(size_t mark) { path_.resize(mark); }

  std::optional<Value> Fail(std::string_view reason) {
    if (error_) *error_ = path_.empty() ? std::string(reason) : path_ + ": " + std::string(reason);
    return std::nullopt;
  }

  std::string path_;
  std::string* error_;
};

}  // namespace

std::optional<Value> DecodeStateJSON(std::string_view json, const Type& type,
                                     std::string* error) {
  nlohmann::json parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    if (error) *error = "state JSON: not valid JSON";
    return std::nullopt;
  }
  return StateDecoder(error).Decode(parsed, type);
}

}  // namespace framework
