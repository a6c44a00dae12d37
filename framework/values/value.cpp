/*
 * Builds types and values through named factories and reads, compares and copies them. List and
 * object types, and known strings, lists and objects, keep their contents in a block built once
 * and then shared as const, so copying one copies a pointer. Object attributes are positional: the
 * type sorts the names, and a value holds its attributes in that same order without names, so a
 * lookup finds the index in the type and uses it on the value. Value readers fall back to zero
 * values when state or kind does not fit.
 */
#include "framework/values/value.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace framework {

struct Type::Composite {
  std::vector<Type> element;  // one entry for lists
  Attributes attributes;      // objects, sorted by name
};

Type Type::String() { return Type(Kind::String, nullptr); }
Type Type::Number() { return Type(Kind::Number, nullptr); }
Type Type::Float64() { return Type(Kind::Float64, nullptr); }
Type Type::Bool() { return Type(Kind::Bool, nullptr); }

Type Type::List(Type element) {
  auto composite = std::make_shared<Composite>();
  composite->element.push_back(std::move(element));
  return Type(Kind::List, std::move(composite));
}

Type Type::Object(Attributes attributes) {
  // The binary search in AttributeIndex, the pairwise comparison of object types and the positions
  // in every object value rest on this order.
  std::sort(attributes.begin(), attributes.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  auto composite = std::make_shared<Composite>();
  composite->attributes = std::move(attributes);
  return Type(Kind::Object, std::move(composite));
}

const Type& Type::element() const {
  if (kind_ != Kind::List) throw std::logic_error("element type of a non-list type");
  return composite_->element.front();
}

const Type::Attributes& Type::attributes() const {
  static const Attributes kNone;
  return kind_ == Kind::Object ? composite_->attributes : kNone;
}

int Type::AttributeIndex(std::string_view name) const {
  const Attributes& attrs = attributes();
  auto it =
      std::lower_bound(attrs.begin(), attrs.end(), name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  // The search stops at the first name not less than the key, which may be another one: with
  // "content" and "host", "domain" lands on "host" and gives -1.
  if (it == attrs.end() || it->first != name) return -1;
  return static_cast<int>(it - attrs.begin());
}

namespace {

// Both numeric kinds become "number", so types that differ under operator== can give the same
// text. A list of objects with a Number "id" gives ["list",["object",{"id":"number"}]].
nlohmann::json TypeJSON(const Type& type) {
  switch (type.kind()) {
    case Kind::String:
      return "string";
    case Kind::Number:
    case Kind::Float64:
      return "number";
    case Kind::Bool:
      return "bool";
    case Kind::List:
      return nlohmann::json::array({"list", TypeJSON(type.element())});
    case Kind::Object: {
      nlohmann::json attrs = nlohmann::json::object();
      for (const auto& [name, attrType] : type.attributes()) attrs[name] = TypeJSON(attrType);
      return nlohmann::json::array({"object", attrs});
    }
  }
  return nullptr;
}

}  // namespace

std::string Type::JSON() const { return TypeJSON(*this).dump(); }

bool Type::operator==(const Type& other) const {
  if (kind_ != other.kind_) return false;
  // Copies of one type share the block and need no deep comparison; scalar kinds, both without a
  // block, also end here.
  if (composite_ == other.composite_) return true;
  if (kind_ == Kind::List) return element() == other.element();
  if (kind_ == Kind::Object) return attributes() == other.attributes();
  return true;
}

struct Value::Payload {
  std::string text;
  std::vector<Value> items;  // list elements or object attributes
};

Value Value::String(std::string text) {
  Value v(Type::String(), State::Known);
  auto payload = std::make_shared<Payload>();
  payload->text = std::move(text);
  v.payload_ = std::move(payload);
  return v;
}

Value Value::Number(int64_t number) {
  Value v(Type::Number(), State::Known);
  v.number_ = number;
  return v;
}

Value Value::Float64(double number) {
  // NaN is unequal even to itself, so a value holding it would break operator==.
  if (!std::isfinite(number)) throw std::logic_error("a number must be finite");
  Value v(Type::Float64(), State::Known);
  v.float_ = number;
  return v;
}

Value Value::Bool(bool flag) {
  Value v(Type::Bool(), State::Known);
  v.flag_ = flag;
  return v;
}

Value Value::List(Type element, std::vector<Value> elements) {
  Value v(Type::List(std::move(element)), State::Known);
  auto payload = std::make_shared<Payload>();
  payload->items = std::move(elements);
  v.payload_ = std::move(payload);
  return v;
}

Value Value::Object(Type type, std::vector<Value> attributes) {
  // The kind needs its own test because attributes() is empty for other kinds, so a string type
  // with no values would pass the count. Order and types of the values are left to the caller.
  if (type.kind() != Kind::Object || attributes.size() != type.attributes().size()) {
    throw std::logic_error("object value does not match its type");
  }
  Value v(std::move(type), State::Known);
  auto payload = std::make_shared<Payload>();
  payload->items = std::move(attributes);
  v.payload_ = std::move(payload);
  return v;
}

bool Value::IsWhollyKnown() const {
  if (IsUnknown()) return false;
  // Null counts as known here, and numbers and bools have no payload to search.
  if (!IsKnown() || !payload_) return true;
  return std::all_of(payload_->items.begin(), payload_->items.end(),
                     [](const Value& v) { return v.IsWhollyKnown(); });
}

const std::string& Value::AsString() const {
  static const std::string kEmpty;
  return IsKnown() && payload_ ? payload_->text : kEmpty;
}

// No conversion between numeric kinds: a Float64 of 2.5 reads as 0 here, since only float_ was
// set.
int64_t Value::AsNumber() const { return IsKnown() ? number_ : 0; }
double Value::AsFloat64() const { return IsKnown() ? float_ : 0; }
bool Value::AsBool() const { return IsKnown() && flag_; }

const std::vector<Value>& Value::Elements() const {
  static const std::vector<Value> kNone;
  // Lists and objects share the items field, so the kind decides which reader may return it.
  return IsKnown() && payload_ && type_.kind() == Kind::List ? payload_->items : kNone;
}

const std::vector<Value>& Value::Attributes() const {
  static const std::vector<Value> kNone;
  return IsKnown() && payload_ && type_.kind() == Kind::Object ? payload_->items : kNone;
}

const Value* Value::Attribute(std::string_view name) const {
  if (!IsKnown() || type_.kind() != Kind::Object) return nullptr;
  int index = type_.AttributeIndex(name);
  // The pointer refers into the shared payload and lasts only while some value still holds that
  // payload.
  return index < 0 ? nullptr : &payload_->items[index];
}

Value Value::WithAttribute(std::string_view name, Value value) const {
  // The index is -1 for anything but an object, so the check below also covers the wrong kind.
  int index = type_.AttributeIndex(name);
  if (!IsKnown() || index < 0) throw std::logic_error("no such attribute");
  // The payload may be shared with other values, so the change is made on a copy of the items.
  std::vector<Value> attrs = payload_->items;
  attrs[index] = std::move(value);
  return Object(type_, std::move(attrs));
}

bool Value::operator==(const Value& other) const {
  if (state_ != other.state_ || !(type_ == other.type_)) return false;
  // Two nulls or two unknowns of the same type are equal; there is no content to compare.
  if (state_ != State::Known) return true;
  switch (type_.kind()) {
    case Kind::String:
      return AsString() == other.AsString();
    case Kind::Number:
      return number_ == other.number_;
    case Kind::Float64:
      return float_ == other.float_;
    case Kind::Bool:
      return flag_ == other.flag_;
    case Kind::List:
    case Kind::Object:
      // Compares items in order and recursively; a known list or object has a payload even when
      // empty.
      return payload_->items == other.payload_->items;
  }
  return false;
}

}  // namespace framework
