/*
 * Checks a table of values against a table of types in both directions, then builds the object.
 * Mismatches are gathered rather than stopping at the first, so one call reports them all.
 */
#include "framework/values/object.h"

namespace framework {

std::pair<Value, Diagnostics> NewObjectValue(const AttributeTypes& types,
                                             const AttributeValues& values) {
  Diagnostics diags;
  Type::Attributes typeList(types.begin(), types.end());
  const Type objectType = Type::Object(typeList);
  for (const auto& [name, value] : values) {
    auto it = types.find(name);
    if (it == types.end()) {
      diags.AddError("Object value mismatch", "The value has an attribute " + name +
                                                  " that the object type does not declare.");
    } else if (!(it->second == value.type())) {
      diags.AddError("Object value mismatch", "The attribute " + name + " has a value of type " +
                                                  value.type().JSON() + ", expected " +
                                                  it->second.JSON() + ".");
    }
  }
  std::vector<Value> attributes;
  attributes.reserve(types.size());
  // Walks the types, not the values, so that the attributes line up with typeList, which was
  // filled from the same map in the same order.
  for (const auto& [name, type] : types) {
    auto it = values.find(name);
    if (it == values.end()) {
      diags.AddError("Object value mismatch",
                     "The object type declares an attribute " + name + " that has no value.");
      continue;
    }
    attributes.push_back(it->second);
  }
  // A missing value leaves the list short, so the object is built only when no error was added.
  if (diags.HasError()) return {Value::Null(objectType), std::move(diags)};
  return {Value::Object(objectType, std::move(attributes)), std::move(diags)};
}

}  // namespace framework
