// Terse construction of typed values for the value and codec tests.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "framework/values/value.h"

namespace framework::testing {

// A known object of `type`; attributes not named are null.
inline Value MakeObject(const Type& type, std::map<std::string, Value> given) {
  std::vector<Value> attributes;
  for (const auto& [name, attributeType] : type.attributes()) {
    auto it = given.find(name);
    attributes.push_back(it == given.end() ? Value::Null(attributeType) : it->second);
  }
  return Value::Object(type, std::move(attributes));
}

// The shape of a zone with records: every kind, a list of objects and a
// nested object.
inline Type RecordType() {
  return Type::Object(
      {{"name", Type::String()}, {"ttl", Type::Number()}, {"proxied", Type::Bool()}});
}

inline Type ZoneType() {
  return Type::Object({{"domain", Type::String()},
                       {"id", Type::Number()},
                       {"records", Type::List(RecordType())},
                       {"tags", Type::List(Type::String())},
                       {"settings", Type::Object({{"dnssec", Type::Bool()}})}});
}

inline Value Record(Value name, Value ttl, Value proxied) {
  return MakeObject(
      RecordType(),
      {{"name", std::move(name)}, {"ttl", std::move(ttl)}, {"proxied", std::move(proxied)}});
}

}  // namespace framework::testing
