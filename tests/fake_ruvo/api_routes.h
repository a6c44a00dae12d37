// The service's REST endpoints for domains and DNS records.
#pragma once

#include <httplib.h>

#include "tests/fake_ruvo/gate.h"
#include "tests/fake_ruvo/store.h"

namespace fake_ruvo {

// Every route passes `gate` first. The routes keep references to `store`
// and `gate`.
void registerAPIRoutes(httplib::Server& server, Store& store, const Gate& gate);

}  // namespace fake_ruvo
