/*
 * Derives value types from attribute declarations and looks attributes up by name. ValueType and
 * ObjectTypeOf call each other, so a nested schema becomes an object type one level at a time
 * until it reaches attributes without nested ones.
 */
#include "framework/schema/schema.h"

namespace framework {

Type Attribute::ValueType() const {
  switch (kind) {
    case AttributeKind::String:
      return Type::String();
    case AttributeKind::Int64:
      return Type::Number();
    case AttributeKind::Float64:
      return Type::Float64();
    case AttributeKind::Bool:
      return Type::Bool();
    case AttributeKind::SingleNested:
      return ObjectTypeOf(nested);
    case AttributeKind::ListNested:
      return Type::List(ObjectTypeOf(nested));
  }
  // Reached only if kind holds a value outside the enumerators, since every enumerator returns
  // above.
  return Type::String();
}

Type ObjectTypeOf(const Attributes& attributes) {
  Type::Attributes types;
  types.reserve(attributes.size());
  for (const auto& [name, attribute] : attributes) {
    types.emplace_back(name, attribute.ValueType());
  }
  return Type::Object(std::move(types));
}

Type Schema::ObjectType() const { return ObjectTypeOf(attributes); }

const Attribute* Schema::Find(std::string_view name) const {
  for (const auto& [attrName, attribute] : attributes) {
    if (attrName == name) return &attribute;
  }
  return nullptr;
}

}  // namespace framework
