// The service's REST endpoints for domains and DNS records.
#pragma once

#include <httplib.h>

#include "tests/fake_ruvo/gate.h"
#include "tests/fake_ruvo/store.h"

namespace fake_ruvo {

// Every route passes `gate` first; a path of no route gets the service's
// top-level "Route not found." envelope. The routes keep references to
// `store` and `gate`.
void registerAPIRoutes(httplib::Server& server, Store& store, const Gate& gate);

}  // namespace fake_ruvo
