/*
 * Supplies the import behaviour of resources that do not override it: an error diagnostic, with
 * resp.State left untouched.
 */
#include "framework/resource.h"

namespace framework {

void Resource::ImportState(Context, const resource::ImportStateRequest&,
                           resource::ImportStateResponse& resp) {
  resp.Diagnostics.AddError("Resource Import Not Implemented",
                            "This resource does not support import.");
}

}  // namespace framework
