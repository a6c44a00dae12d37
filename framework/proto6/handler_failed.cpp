/*
 * Turns the exception being handled into a single error diagnostic that names the RPC.
 */
#include "framework/proto6/handler_failed.h"

#include <exception>
#include <string>

namespace framework::proto6 {

Diagnostics EscapedException(const char* rpc) {
  std::string what = "an exception of unknown type";
  try {
    // Rethrows the current exception to learn its type. This works only while a catch clause is
    // active; with no exception in flight, a bare throw ends the process.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Diagnostics diags;
  diags.AddError("Unexpected provider failure",
                 std::string("The provider failed while handling ") + rpc + ": " + what +
                     ". This is a bug in the provider; please report it with the steps that led "
                     "here.");
  return diags;
}

}  // namespace framework::proto6
