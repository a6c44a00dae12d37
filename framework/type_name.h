// A readable name of the dynamic type a std::any holds, for the messages of
// a Configure that got data of another type than it expects.
#pragma once

#include <any>
#include <string>

namespace framework {

// The demangled name of the type `value` holds, or "<nil>" when it is empty.
std::string TypeName(const std::any& value);

}  // namespace framework
