/*
 * Demangles the held type's name through the C++ ABI, falling back to the implementation's raw
 * name if that fails.
 */
#include "framework/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace framework {

std::string TypeName(const std::any& value) {
  if (!value.has_value()) return "<nil>";
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(value.type().name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : value.type().name();
}

}  // namespace framework
