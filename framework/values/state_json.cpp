#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/values/codec.h"
#include "framework/values/decode_path.h"

namespace framework {
namespace {

using Json = nlohmann::json;

// Builds the parsed document like nlohmann's own parser, except that a
// number that is not a plain integer keeps its text (as a binary value):
// converted to a double it could lose the fraction or the range that
// decides whether it is a valid int64.
class ExactNumberDocument : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Add(nullptr); }
  bool boolean(bool flag) override { return Add(flag); }
  bool number_integer(number_integer_t number) override { return Add(number); }
  bool number_unsigned(number_unsigned_t number) override { return Add(number); }
  bool number_float(number_float_t, const string_t& text) override {
    return Add(Json::binary(Json::binary_t::container_type(text.begin(), text.end())));
  }
  bool string(string_t& text) override { return Add(std::move(text)); }
  bool binary(binary_t& bytes) override { return Add(std::move(bytes)); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const Json::exception& e) override {
    error_ = e.what();
    return false;
  }

  Json& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  // Containers stay open on the stack; a parent gains no other child
  // while one is open, so the pointers stay valid.
  Json* Place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool Add(Json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(Json container) {
    open_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Json*> open_;
  std::string key_;
  std::string error_;
};

// Decodes parsed state JSON along a type, tracking the attribute path for
// error texts. Attributes the type does not know are skipped: they belong
// to an older schema.
class StateDecoder {
 public:
  explicit StateDecoder(Diagnostics& diags) : diags_(diags) {}

  std::optional<Value> Decode(const Json& json, const Type& type) {
    if (json.is_null()) return Value::Null(type);
    switch (type.kind()) {
      case Kind::String:
        if (!json.is_string()) return Fail("string required");
        return Value::String(json.get<std::string>());
      case Kind::Number:
      case Kind::Float64:
        return DecodeNumber(json, type);
      case Kind::Bool:
        if (!json.is_boolean()) return Fail("bool required");
        return Value::Bool(json.get<bool>());
      case Kind::List:
        return DecodeList(json, type);
      case Kind::Object:
        return DecodeObject(json, type);
    }
    return Fail("unsupported type");
  }

 private:
  std::optional<Value> DecodeNumber(const Json& json, const Type& type) {
    if (!json.is_number() && !json.is_binary()) return Fail("number required");
    // The msgpack codec owns the rules that turn a number into an int64 or
    // a double (fractions, range, decimal text); integers go through it as
    // integers, other numbers as their text.
    std::vector<uint8_t> packed = Json::to_msgpack(
        json.is_binary() ? Json(std::string(json.get_binary().begin(), json.get_binary().end()))
                         : json);
    Diagnostics reason;
    std::optional<Value> number =
        DecodeMsgpack(std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()),
                      type, reason);
    if (!number) return Fail(reason[0].detail);
    return number;
  }

  std::optional<Value> DecodeList(const Json& json, const Type& type) {
    if (!json.is_array()) return Fail("list required");
    std::vector<Value> elements;
    elements.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
      path_.EnterIndex(static_cast<int64_t>(i));
      std::optional<Value> element = Decode(json[i], type.element());
      if (!element) return std::nullopt;
      path_.Leave();
      elements.push_back(std::move(*element));
    }
    return Value::List(type.element(), std::move(elements));
  }

  std::optional<Value> DecodeObject(const Json& json, const Type& type) {
    if (!json.is_object()) return Fail("object required");
    std::vector<Value> attributes;
    attributes.reserve(type.attributes().size());
    for (const auto& [name, attributeType] : type.attributes()) {
      auto member = json.find(name);
      if (member == json.end()) {
        attributes.push_back(Value::Null(attributeType));
        continue;
      }
      path_.EnterAttribute(name);
      std::optional<Value> attribute = Decode(*member, attributeType);
      if (!attribute) return std::nullopt;
      path_.Leave();
      attributes.push_back(std::move(*attribute));
    }
    return Value::Object(type, std::move(attributes));
  }

  std::optional<Value> Fail(std::string_view reason) { return path_.Fail(reason, diags_); }

  detail::DecodePath path_;
  Diagnostics& diags_;
};

}  // namespace

std::optional<Value> DecodeStateJSON(std::string_view json, const Type& type, Diagnostics& diags) {
  ExactNumberDocument document;
  if (!Json::sax_parse(json, &document)) {
    diags.AddError(kDecodeError, "state JSON: " + document.error());
    return std::nullopt;
  }
  return StateDecoder(diags).Decode(document.root(), type);
}

}  // namespace framework
