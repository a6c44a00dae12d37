// Binding of provider models to object values. A model is a struct that
// lists its fields with their attribute names:
//
//   struct Rule {
//     framework::Int64Value Port;
//     static constexpr auto kFields = std::make_tuple(framework::Bind("port", &Rule::Port));
//   };
//   struct Item {
//     framework::StringValue Name;
//     framework::ListValue<Rule> Rules;
//     static constexpr auto kFields = std::make_tuple(
//         framework::Bind("name", &Item::Name), framework::Bind("rules", &Item::Rules));
//   };
//
// Field types, by the attribute they hold:
//   StringValue, Int64Value, BoolValue   a string, whole number or bool
//   Float64Value                         a number of the Float64 kind
//   ObjectValue<N>                       a nested object, as the model N
//   ListValue<T>                         a list, each element held as T
//   N, std::vector<T>                    the same two when always known
//   Value                                any value, kept as it is
// A field that is not a BasicValue (typed.h) or Value cannot hold a null or
// unknown value: reading one is an error.
//
// A model and the object type it is read from or written to (the schema's)
// must match both ways, at every level: a field without an attribute, an
// attribute without a field, or a field that cannot hold the attribute's
// type is an error diagnostic on that attribute's path. Attributes inside a
// list's elements are reported under the list's own path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "framework/values/typed.h"
#include "framework/values/value.h"

namespace framework {

template <typename M>
using ObjectValue = BasicValue<M>;
template <typename T>
using ListValue = BasicValue<std::vector<T>>;

template <typename M, typename F>
struct Field {
  const char* name;
  F M::*member;
};

template <typename M, typename F>
constexpr Field<M, F> Bind(const char* name, F M::*member) {
  return {name, member};
}

// Reads `object` into a new model, keeping null and unknown values. An
// object that is null or unknown as a whole reads as a model of null
// fields. On a mismatch, or a value its field cannot hold, adds errors and
// returns nothing.
template <typename M>
std::optional<M> ReadModel(const Value& object, Diagnostics& diags, const Path& base = {});

// The object value of `objectType` holding the model's fields. On a
// mismatch adds errors and returns nothing. Works alike for any field type
// (a BasicValue, list or Value) and a value of its type.
template <typename M>
std::optional<Value> ModelValue(const M& model, const Type& objectType, Diagnostics& diags);

// Reads one value into what a model's field of type F would hold, null and
// unknown included where F can hold them. On a mismatch adds errors and
// returns nothing.
template <typename F>
std::optional<F> ReadField(const Value& value, Diagnostics& diags);

namespace detail {

template <typename T>
concept Model = requires {
  T::kFields;
};

template <typename T>
inline constexpr bool kIsVector = false;
template <typename T>
inline constexpr bool kIsVector<std::vector<T>> = true;

template <typename T>
inline constexpr bool kIsBasicValue = false;
template <typename T>
inline constexpr bool kIsBasicValue<BasicValue<T>> = true;

template <typename Fields>
constexpr bool DistinctNames(const Fields& fields) {
  return std::apply(
      [](const auto&... field) {
        const std::array<std::string_view, sizeof...(field)> names = {field.name...};
        for (size_t i = 0; i < names.size(); ++i) {
          for (size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) return false;
          }
        }
        return true;
      },
      fields);
}

template <typename M>
bool HasField(std::string_view name) {
  return std::apply([&](const auto&... field) { return ((name == field.name) || ...); },
                    M::kFields);
}

inline void ConversionError(const Path& path, const std::string& why, Diagnostics& diags) {
  diags.AddAttributeError(path, "Value Conversion Error",
                          "An unexpected error was encountered trying to convert the value of " +
                              (path.empty() ? std::string("the value") : path.String()) + ": " +
                              why);
}

// What a field of content type T holds, for error texts.
template <typename T>
constexpr const char* Holds() {
  if constexpr (kIsBasicValue<T>) return Holds<typename T::Content>();
  if constexpr (kIsVector<T>) return "a list";
  if constexpr (Model<T>) return "an object";
  if constexpr (std::is_same_v<T, std::string>) return "a string";
  if constexpr (std::is_same_v<T, int64_t>) return "a number";
  if constexpr (std::is_same_v<T, double>) return "a float";
  if constexpr (std::is_same_v<T, bool>) return "a bool";
  return "";
}

template <typename T>
constexpr Kind KindOf() {
  if constexpr (kIsVector<T>) return Kind::List;
  if constexpr (Model<T>) return Kind::Object;
  if constexpr (std::is_same_v<T, std::string>) return Kind::String;
  if constexpr (std::is_same_v<T, int64_t>) return Kind::Number;
  if constexpr (std::is_same_v<T, double>) return Kind::Float64;
  return Kind::Bool;
}

// `where` builds the path of the value at hand; paths are only built for
// an error or to descend, so that a conversion that succeeds builds none
// for its scalars.
template <typename F, typename Where>
bool CheckType(const Type& type, const Where& where, Diagnostics& diags);

// Every field of M has an attribute of `type` that it can hold, and every
// attribute a field.
template <typename M>
bool CheckFields(const Type& type, const Path& path, Diagnostics& diags) {
  static_assert(DistinctNames(M::kFields), "a model binds each attribute name once");
  const Type::Attributes& attributes = type.attributes();
  size_t bound = 0;
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              auto where = [&] { return path.Attribute(field.name); };
              const int index = type.AttributeIndex(field.name);
              if (index < 0) {
                ConversionError(
                    where(), "the model has a field for it, but the schema has no such attribute",
                    diags);
                ok = false;
                return;
              }
              ++bound;
              using F = std::remove_cvref_t<decltype(std::declval<M>().*(field.member))>;
              ok = CheckType<F>(attributes[index].second, where, diags) && ok;
            }(),
            ...);
      },
      M::kFields);
  if (bound == attributes.size()) return ok;
  for (const auto& [name, attributeType] : attributes) {
    if (!HasField<M>(name)) {
      ConversionError(path.Attribute(name),
                      "the schema has this attribute, but the model has no field for it", diags);
    }
  }
  return false;
}

template <typename F, typename Where>
bool CheckType(const Type& type, const Where& where, Diagnostics& diags) {
  if constexpr (std::is_same_v<F, Value>) {
    return true;
  } else if constexpr (kIsBasicValue<F>) {
    return CheckType<typename F::Content>(type, where, diags);
  } else {
    static_assert(kIsVector<F> || Model<F> || std::is_same_v<F, std::string> ||
                      std::is_same_v<F, int64_t> || std::is_same_v<F, double> ||
                      std::is_same_v<F, bool>,
                  "unsupported model field type");
    if (type.kind() != KindOf<F>()) {
      ConversionError(where(),
                      std::string("the model's field holds ") + Holds<F>() +
                          ", but the schema's attribute is of type " + type.JSON(),
                      diags);
      return false;
    }
    if constexpr (kIsVector<F>) {
      return CheckType<typename F::value_type>(type.element(), where, diags);
    } else if constexpr (Model<F>) {
      return CheckFields<F>(type, where(), diags);
    } else {
      return true;
    }
  }
}

// Reads a value whose type CheckType accepted for F.
template <typename F, typename Where>
bool ReadValue(const Value& value, F& out, const Where& where, Diagnostics& diags);

template <typename M>
bool ReadFields(const Value& object, M& out, const Path& path, Diagnostics& diags) {
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        ((ok = ReadValue(
                   object.Attributes()[object.type().AttributeIndex(field.name)],
                   out.*(field.member), [&] { return path.Attribute(field.name); }, diags) &&
               ok),
         ...);
      },
      M::kFields);
  return ok;
}

template <typename F, typename Where>
bool ReadValue(const Value& value, F& out, const Where& where, Diagnostics& diags) {
  if constexpr (std::is_same_v<F, Value>) {
    out = value;
    return true;
  } else if constexpr (kIsBasicValue<F>) {
    if (value.IsUnknown()) {
      out = F::Unknown();
    } else if (value.IsNull()) {
      out = F::Null();
    } else {
      typename F::Content content{};
      if (!ReadValue(value, content, where, diags)) return false;
      out = F::Of(std::move(content));
    }
    return true;
  } else {
    if (!value.IsKnown()) {
      ConversionError(where(),
                      std::string("the value is ") + (value.IsNull() ? "null" : "unknown") +
                          ", which a field of " + Holds<F>() +
                          " cannot hold (a BasicValue field can)",
                      diags);
      return false;
    }
    if constexpr (kIsVector<F>) {
      const std::vector<Value>& elements = value.Elements();
      out.assign(elements.size(), {});
      bool ok = true;
      for (size_t i = 0; i < elements.size(); ++i) {
        auto element = [&] { return where().AtIndex(static_cast<int64_t>(i)); };
        ok = ReadValue(elements[i], out[i], element, diags) && ok;
      }
      return ok;
    } else if constexpr (Model<F>) {
      return ReadFields(value, out, where(), diags);
    } else {
      if constexpr (std::is_same_v<F, std::string>) out = value.AsString();
      if constexpr (std::is_same_v<F, int64_t>) out = value.AsNumber();
      if constexpr (std::is_same_v<F, double>) out = value.AsFloat64();
      if constexpr (std::is_same_v<F, bool>) out = value.AsBool();
      return true;
    }
  }
}

// Writes a field as a value of `type`, which CheckType accepted for F.
template <typename F, typename Where>
bool WriteValue(const F& field, const Type& type, Value& out, const Where& where,
                Diagnostics& diags);

template <typename M>
bool WriteFields(const M& model, const Type& type, Value& out, const Path& path,
                 Diagnostics& diags) {
  const Type::Attributes& types = type.attributes();
  std::vector<Value> attributes(types.size());
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              const int index = type.AttributeIndex(field.name);
              ok = WriteValue(
                       model.*(field.member), types[index].second, attributes[index],
                       [&] { return path.Attribute(field.name); }, diags) &&
                   ok;
            }(),
            ...);
      },
      M::kFields);
  if (ok) out = Value::Object(type, std::move(attributes));
  return ok;
}

template <typename F, typename Where>
bool WriteValue(const F& field, const Type& type, Value& out, const Where& where,
                Diagnostics& diags) {
  if constexpr (std::is_same_v<F, Value> || kIsBasicValue<F>) {
    // A default Value is a null string: unset, it still becomes a null of
    // the attribute's own type, so the object stays well-typed.
    if (field.IsUnknown()) {
      out = Value::Unknown(type);
      return true;
    }
    if (field.IsNull()) {
      out = Value::Null(type);
      return true;
    }
    if constexpr (kIsBasicValue<F>) return WriteValue(field.Get(), type, out, where, diags);
    if constexpr (std::is_same_v<F, Value>) {
      if (!(field.type() == type)) {
        ConversionError(where(),
                        "the model's value is of type " + field.type().JSON() +
                            ", but the schema's attribute is of type " + type.JSON(),
                        diags);
        return false;
      }
      out = field;
      return true;
    }
  } else if constexpr (kIsVector<F>) {
    std::vector<Value> elements(field.size());
    bool ok = true;
    for (size_t i = 0; i < field.size(); ++i) {
      auto element = [&] { return where().AtIndex(static_cast<int64_t>(i)); };
      ok = WriteValue(field[i], type.element(), elements[i], element, diags) && ok;
    }
    if (ok) out = Value::List(type.element(), std::move(elements));
    return ok;
  } else if constexpr (Model<F>) {
    return WriteFields(field, type, out, where(), diags);
  } else {
    if constexpr (std::is_same_v<F, std::string>) out = Value::String(field);
    if constexpr (std::is_same_v<F, int64_t>) out = Value::Number(field);
    if constexpr (std::is_same_v<F, double>) out = Value::Float64(field);
    if constexpr (std::is_same_v<F, bool>) out = Value::Bool(field);
    return true;
  }
}

}  // namespace detail

template <typename M>
std::optional<M> ReadModel(const Value& object, Diagnostics& diags, const Path& base) {
  auto where = [&] { return base; };
  if (!detail::CheckType<M>(object.type(), where, diags)) return std::nullopt;
  M model{};
  if (object.IsKnown() && !detail::ReadValue(object, model, where, diags)) return std::nullopt;
  return model;
}

template <typename M>
std::optional<Value> ModelValue(const M& model, const Type& objectType, Diagnostics& diags) {
  auto where = [] { return Path(); };
  Value object;
  if (!detail::CheckType<M>(objectType, where, diags) ||
      !detail::WriteValue(model, objectType, object, where, diags)) {
    return std::nullopt;
  }
  return object;
}

template <typename F>
std::optional<F> ReadField(const Value& value, Diagnostics& diags) {
  auto where = [] { return Path(); };
  if (!detail::CheckType<F>(value.type(), where, diags)) return std::nullopt;
  F field{};
  if (!detail::ReadValue(value, field, where, diags)) return std::nullopt;
  return field;
}

}  // namespace framework
