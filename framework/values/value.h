// Terraform's typed values as the framework sees them: a value of a fixed
// type that is null, unknown or known. Only the types a schema of this
// framework can declare exist here: string, number (as a 64-bit integer or
// a 64-bit float), bool, list and object.
//
// Types and values are immutable after construction and cheap to copy
// (shared, read-only internals), so they may be read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {

// Number and Float64 are both Terraform's number; the kind says which
// numbers the framework takes: whole ones that fit 64 bits, or any finite
// one as its nearest double.
enum class Kind { String, Number, Float64, Bool, List, Object };

class Type {
 public:
  using Attributes = std::vector<std::pair<std::string, Type>>;

  Type() = default;  // string

  static Type String();
  static Type Number();
  static Type Float64();
  static Type Bool();
  static Type List(Type element);
  // Attributes are kept sorted by name, the order Terraform's encodings use.
  static Type Object(Attributes attributes);

  Kind kind() const { return kind_; }
  // The element type of a list (std::logic_error for any other kind).
  const Type& element() const;
  // The attributes of an object, sorted by name.
  const Attributes& attributes() const;
  // Index of an object attribute in attributes(), or -1.
  int AttributeIndex(std::string_view name) const;

  // The type in Terraform's JSON type notation, e.g. ["list",["object",{...}]].
  std::string JSON() const;

  bool operator==(const Type& other) const;

 private:
  struct Composite;
  Type(Kind kind, std::shared_ptr<const Composite> composite)
      : kind_(kind), composite_(std::move(composite)) {}

  Kind kind_ = Kind::String;
  std::shared_ptr<const Composite> composite_;  // lists and objects only
};

class Value {
 public:
  // A null string; prefer the named constructors.
  Value() : Value(Type::String(), State::Null) {}

  static Value Null(Type type) { return Value(std::move(type), State::Null); }
  static Value Unknown(Type type) { return Value(std::move(type), State::Unknown); }
  static Value String(std::string text);
  static Value Number(int64_t number);
  // A finite number (NaN and infinities are a programming error, thrown as
  // std::logic_error).
  static Value Float64(double number);
  static Value Bool(bool flag);
  static Value List(Type element, std::vector<Value> elements);
  // `attributes` follow the order of type.attributes(), one for each
  // attribute of the object type: anything else is a programming error,
  // thrown as std::logic_error for the request's guard to report.
  // Values of unchecked shape go through ModelValue (model.h) instead.
  static Value Object(Type type, std::vector<Value> attributes);

  const Type& type() const { return type_; }
  bool IsNull() const { return state_ == State::Null; }
  bool IsUnknown() const { return state_ == State::Unknown; }
  bool IsKnown() const { return state_ == State::Known; }
  // True when neither this value nor any value inside it is unknown.
  bool IsWhollyKnown() const;

  // Contents; the zero value (empty, 0, false, no elements) unless known.
  const std::string& AsString() const;
  int64_t AsNumber() const;
  double AsFloat64() const;
  bool AsBool() const;
  const std::vector<Value>& Elements() const;    // list elements
  const std::vector<Value>& Attributes() const;  // object attributes, by type order

  // The named attribute of an object, or nullptr when the type lacks it or
  // the object is not known.
  const Value* Attribute(std::string_view name) const;
  // A copy of this known object with one attribute, which its type must
  // have, replaced (std::logic_error otherwise).
  Value WithAttribute(std::string_view name, Value value) const;

  bool operator==(const Value& other) const;

 private:
  enum class State : uint8_t { Null, Unknown, Known };
  struct Payload;
  Value(Type type, State state) : type_(std::move(type)), state_(state) {}

  Type type_;
  State state_ = State::Null;
  bool flag_ = false;
  int64_t number_ = 0;
  double float_ = 0;
  std::shared_ptr<const Payload> payload_;  // strings, lists, objects
};

}  // namespace framework
