// Binding of provider models to object values. A model is a struct that
// lists its fields with their attribute names:
//
//   struct Item {
//     framework::StringValue Name;
//     framework::Int64Value TTL;
//     static constexpr auto kFields = std::make_tuple(
//         framework::Bind("name", &Item::Name), framework::Bind("ttl", &Item::TTL));
//   };
//
// Field types: StringValue, Int64Value, BoolValue, Value (any value, kept as
// it is) and std::vector<M> for a known list of nested models (a null or
// unknown list needs a Value field).
#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "framework/values/typed.h"
#include "framework/values/value.h"

namespace framework {

template <typename M, typename F>
struct Field {
  const char* name;
  F M::*member;
};

template <typename M, typename F>
constexpr Field<M, F> Bind(const char* name, F M::*member) {
  return {name, member};
}

template <typename M>
Diagnostics ReadModel(const Value& object, M& out, const Path& base = {});
template <typename M>
Value ModelValue(const M& model, const Type& objectType);

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

inline void ConversionError(const Path& path, const std::string& why, Diagnostics& diags) {
  diags.AddAttributeError(path, "Value Conversion Error",
                          "An unexpected error was encountered trying to convert the value of " +
                              path.String() + ": " + why);
}

template <typename T>
T TypedFrom(const Value& value) {
  if (value.IsUnknown()) return T::Unknown();
  if (value.IsNull()) return T::Null();
  if constexpr (std::is_same_v<T, StringValue>) return T::Of(value.AsString());
  if constexpr (std::is_same_v<T, Int64Value>) return T::Of(value.AsNumber());
  if constexpr (std::is_same_v<T, BoolValue>) return T::Of(value.AsBool());
}

template <typename F>
void ReadField(const Value& value, F& out, const Path& path, Diagnostics& diags) {
  if constexpr (std::is_same_v<F, Value>) {
    out = value;
  } else if constexpr (IsVector<F>::value) {
    out.clear();
    if (value.type().kind() != Kind::List) return ConversionError(path, "expected a list", diags);
    // A vector has no null or unknown state; reading one as empty would
    // write it back as a known empty list.
    if (!value.IsKnown()) {
      return ConversionError(path, "a null or unknown list cannot be held by a list of models",
                             diags);
    }
    const auto& elements = value.Elements();
    out.resize(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
      diags.Append(ReadModel(elements[i], out[i], path.AtIndex(static_cast<int64_t>(i))));
    }
  } else {
    Kind expected = std::is_same_v<F, StringValue>  ? Kind::String
                    : std::is_same_v<F, Int64Value> ? Kind::Number
                                                    : Kind::Bool;
    if (value.type().kind() != expected) return ConversionError(path, "type mismatch", diags);
    out = TypedFrom<F>(value);
  }
}

template <typename F>
Value FieldValue(const F& field, const Type& type) {
  if constexpr (std::is_same_v<F, Value>) {
    // An unset field (a default Value is a null string) is null of the
    // attribute's own type, so the object stays well-typed.
    if (field.IsUnknown()) return Value::Unknown(type);
    if (field.IsNull()) return Value::Null(type);
    return field;
  } else if constexpr (IsVector<F>::value) {
    std::vector<Value> elements;
    elements.reserve(field.size());
    for (const auto& item : field) elements.push_back(ModelValue(item, type.element()));
    return Value::List(type.element(), std::move(elements));
  } else {
    if (field.IsUnknown()) return Value::Unknown(type);
    if (field.IsNull()) return Value::Null(type);
    if constexpr (std::is_same_v<F, StringValue>) return Value::String(field.Get());
    if constexpr (std::is_same_v<F, Int64Value>) return Value::Number(field.Get());
    if constexpr (std::is_same_v<F, BoolValue>) return Value::Bool(field.Get());
  }
}

}  // namespace detail

// Reads a known object into the model's fields; null and unknown field
// values are kept as such. Reports a diagnostic for every field the object
// lacks or whose type does not fit.
template <typename M>
Diagnostics ReadModel(const Value& object, M& out, const Path& base) {
  Diagnostics diags;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              Path path = base.Attribute(field.name);
              const Value* value = object.Attribute(field.name);
              if (value == nullptr) {
                if (object.type().AttributeIndex(field.name) < 0) {
                  detail::ConversionError(path, "the value has no such attribute", diags);
                }
                out.*(field.member) = {};
                return;
              }
              detail::ReadField(*value, out.*(field.member), path, diags);
            }(),
            ...);
      },
      M::kFields);
  return diags;
}

// The object value of `objectType` holding the model's fields. Attributes of
// the type that the model does not bind are null.
template <typename M>
Value ModelValue(const M& model, const Type& objectType) {
  const auto& types = objectType.attributes();
  std::vector<Value> attributes;
  attributes.reserve(types.size());
  for (const auto& [name, type] : types) attributes.push_back(Value::Null(type));
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              int index = objectType.AttributeIndex(field.name);
              if (index < 0) return;
              attributes[index] = detail::FieldValue(model.*(field.member), types[index].second);
            }(),
            ...);
      },
      M::kFields);
  return Value::Object(objectType, std::move(attributes));
}

}  // namespace framework
