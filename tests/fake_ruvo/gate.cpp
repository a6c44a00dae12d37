/*
 * Wraps each API request in checks before the endpoint and an optional fault after it. Admission
 * logs, delays, throttles, injects faults and checks the key, in that order; when it returns false
 * the response is already filled and the endpoint must not run.
 */
#include "tests/fake_ruvo/gate.h"

#include <chrono>
#include <thread>

#include "tests/fake_ruvo/envelope.h"

namespace fake_ruvo {
namespace {

// The target is the path as sent, query string included, so fault patterns see both.
std::string pathOf(const httplib::Request& req) {
  return req.target.empty() ? req.path : req.target;
}

// Holds the request until `fault.holdForRequests` like it have arrived,
// then waits out the fault's delay; true when it then answered in place of
// `res`.
bool applyFault(const Fault& fault, const RequestLog& log, const httplib::Request& req,
                httplib::Response& res) {
  const auto holdEnds = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // Admit has already logged this request, so it counts itself: a value of 2 waits for one more.
  while (log.CountOf(req.method, pathOf(req)) < fault.holdForRequests &&
         std::chrono::steady_clock::now() < holdEnds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
  if (fault.status == 0) return false;
  // After the endpoint has run, its headers are still in `res` and would mix with the injected
  // ones.
  res.headers.clear();
  res.status = fault.status;
  for (const auto& [name, value] : fault.headers) res.set_header(name, value);
  res.set_content(fault.body, fault.contentType);
  return true;
}

}  // namespace

bool Gate::Admit(const httplib::Request& req, httplib::Response& res) const {
  log_.Add(req);
  std::this_thread::sleep_for(latency_);
  // Throttling precedes the fault lookup, so a refused request does not use up a rule.
  if (std::optional<int> retryAfter = rateLimit_.Throttle()) {
    if (*retryAfter > 0) res.set_header("Retry-After", std::to_string(*retryAfter));
    sendException(res, 429, "TooManyRequests", "Rate limit exceeded.", EnvelopeForm::Nested);
    return false;
  }
  if (std::optional<Fault> fault = faults_.Take(FaultPhase::Before, req.method, pathOf(req))) {
    // A rule with status 0 only delays, and the request goes on to the key check.
    if (applyFault(*fault, log_, req, res)) return false;
  }
  if (!req.has_header("API-Key") || req.get_header_value("API-Key") != apiKey_) {
    sendException(res, 401, "Unauthorized", "Invalid API key.", EnvelopeForm::Nested);
    return false;
  }
  return true;
}

void Gate::Conclude(const httplib::Request& req, httplib::Response& res) const {
  if (std::optional<Fault> fault = faults_.Take(FaultPhase::After, req.method, pathOf(req))) {
    applyFault(*fault, log_, req, res);
  }
}

}  // namespace fake_ruvo
