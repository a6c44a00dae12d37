/*
 * Reads a single top-level string out of the whole object, keeping null, unknown and known apart.
 * Problems come back as diagnostics bound to the requested path.
 */
#include "framework/data.h"

#include <string>
#include <variant>

namespace framework {

Diagnostics Data::GetAttribute(const Path& path, StringValue& out) const {
  Diagnostics diags;
  // Reset first, so every early return below leaves null, not the caller's old value.
  out = StringValue::Null();
  const auto* name =
      path.steps().size() == 1 ? std::get_if<std::string>(&path.steps().front()) : nullptr;
  if (name == nullptr) {
    diags.AddAttributeError(path, "Invalid Attribute Path",
                            "Only top-level attributes can be read: " + path.String());
    return diags;
  }
  // Checked against the type before the value is fetched, so an undeclared name is an error even
  // when the whole object is null.
  if (raw_.type().AttributeIndex(*name) < 0) {
    diags.AddAttributeError(path, "Invalid Attribute Path",
                            "The schema has no attribute " + path.String());
    return diags;
  }
  const Value* value = raw_.Attribute(*name);
  if (value == nullptr) return diags;  // the whole object is null
  if (value->type().kind() != Kind::String) {
    diags.AddAttributeError(path, "Value Conversion Error",
                            "An unexpected error was encountered trying to convert the value of " +
                                path.String() + ": expected a string");
    return diags;
  }
  if (value->IsUnknown())
    out = StringValue::Unknown();
  else if (value->IsKnown())
    out = StringValue::Of(value->AsString());
  return diags;
}

}  // namespace framework
