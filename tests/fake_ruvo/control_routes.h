// Test control under /_control/: the request log, fault injection, the rate
// limit (POST and GET /_control/rate-limit), the stored records, deletion
// behind the client's back, re-seeding and reset.
#pragma once

#include <httplib.h>

#include "tests/fake_ruvo/faults.h"
#include "tests/fake_ruvo/rate_limit.h"
#include "tests/fake_ruvo/request_log.h"
#include "tests/fake_ruvo/store.h"

namespace fake_ruvo {

inline constexpr const char* kControlPrefix = "/_control/";

// A pre-routing handler that refuses control requests from anywhere but
// 127.0.0.1 and lets every other request pass.
httplib::Server::HandlerResponse onlyLoopbackControl(const httplib::Request& req,
                                                     httplib::Response& res);

// The routes keep references to store, log, rate limit and faults. POST
// /_control/reset restores `initialSeed`, empties the log and the fault
// table, and lifts the rate limit.
void registerControlRoutes(httplib::Server& server, Store& store, RequestLog& log,
                           RateLimit& rateLimit, FaultTable& faults, JSON initialSeed);

}  // namespace fake_ruvo
