// What every API request passes before its endpoint runs: it is logged,
// waits out the service's latency, may meet the rate limit or an injected
// fault, and needs the API key; and, once the endpoint has answered, the
// faults that replace that answer.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

#include "tests/fake_ruvo/faults.h"
#include "tests/fake_ruvo/rate_limit.h"
#include "tests/fake_ruvo/request_log.h"

namespace fake_ruvo {

// Keeps references to the log, the rate limit and the fault table.
// Thread-safe.
class Gate {
 public:
  Gate(std::string apiKey, RequestLog& log, RateLimit& rateLimit, FaultTable& faults,
       std::chrono::milliseconds latency)
      : apiKey_(std::move(apiKey)),
        log_(log),
        rateLimit_(rateLimit),
        faults_(faults),
        latency_(latency) {}

  // False when the gate has answered the request itself (429, fault or 401).
  bool Admit(const httplib::Request& req, httplib::Response& res) const;
  // Applies an "after" fault to the endpoint's answer in `res`.
  void Conclude(const httplib::Request& req, httplib::Response& res) const;

 private:
  std::string apiKey_;
  RequestLog& log_;
  RateLimit& rateLimit_;
  FaultTable& faults_;
  std::chrono::milliseconds latency_;
};

}  // namespace fake_ruvo
