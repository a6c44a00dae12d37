// What every author hook gets first, and on which thread each hook runs.
//
// Calls run concurrently. One thread, the serving thread, takes every call
// off the plugin's queue and answers the calls that only compute itself:
// schemas and metadata, validation, state upgrades, plans and functions
// (framework/plugin/served_service.h). While a hook runs there, every other
// call waits, the ones bound for workers included. So the hooks marked
// "Serving thread" in the author headers must compute from their request
// alone: no request to a service, no lock held elsewhere for long, no sleep.
// They get no provider data to reach a service with: a resource's ModifyPlan
// and every ValidateConfig run on an instance that was never configured. A
// serving-thread call that runs past a bound is reported in the log
// (framework/plugin/serving_thread.h).
//
// The hooks marked "Worker" run on a thread of their own and may wait on a
// service: Configure, a resource's Read, Create, Update, Delete and
// ImportState, a data source's Read, an ephemeral resource's Open, Renew and
// Close. Instances are per request; what they share (provider data) must be
// immutable or guard itself.
#pragma once

#include "stop/stop_token.h"

namespace framework {

// Cancelled when Terraform asks the provider to stop.
using Context = stop::Token;

}  // namespace framework
