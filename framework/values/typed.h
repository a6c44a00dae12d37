// Typed attribute values for provider models: a string, 64-bit integer,
// 64-bit float, boolean or nested model (model.h) that is null, unknown or known. Reading
// the content of a null or unknown value gives the zero value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace framework {

template <typename T>
class BasicValue {
 public:
  using Content = T;

  BasicValue() = default;  // null

  static BasicValue Null() { return BasicValue(); }
  static BasicValue Unknown() {
    BasicValue v;
    v.state_ = State::Unknown;
    return v;
  }
  static BasicValue Of(T value) {
    BasicValue v;
    v.state_ = State::Known;
    v.value_ = std::move(value);
    return v;
  }

  bool IsNull() const { return state_ == State::Null; }
  bool IsUnknown() const { return state_ == State::Unknown; }
  // Known means neither null nor unknown.
  bool IsKnown() const { return state_ == State::Known; }
  // The content; the zero value unless known.
  const T& Get() const { return value_; }

  bool operator==(const BasicValue&) const = default;

 private:
  enum class State : uint8_t { Null, Unknown, Known };
  State state_ = State::Null;
  T value_{};
};

using StringValue = BasicValue<std::string>;
using Int64Value = BasicValue<int64_t>;
using Float64Value = BasicValue<double>;
using BoolValue = BasicValue<bool>;

}  // namespace framework
