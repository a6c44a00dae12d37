// Building an object value from a table of attribute types and a table of
// attribute values, checking that the two agree.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "framework/diag/diagnostics.h"
#include "framework/values/value.h"

namespace framework {

using AttributeTypes = std::map<std::string, Type, std::less<>>;
using AttributeValues = std::map<std::string, Value, std::less<>>;

// The object of `types` holding `values`. Every name must be in both tables
// and every value of its declared type; otherwise the diagnostics say which
// and the object is null.
std::pair<Value, Diagnostics> NewObjectValue(const AttributeTypes& types,
                                             const AttributeValues& values);

}  // namespace framework
