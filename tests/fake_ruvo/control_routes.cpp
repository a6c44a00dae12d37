/*
 * Lets a test inspect and steer the running fake over HTTP. Handlers that change state report
 * through one helper, where an empty problem text means success, while those that read send the
 * JSON of the shared object directly. The handlers capture references, so the store, log, rate
 * limit and fault table must outlive the server's use of them. The loopback check is a separate
 * function that guards these routes only once the caller installs it.
 */
#include "tests/fake_ruvo/control_routes.h"

#include <string>

#include "tests/fake_ruvo/envelope.h"

namespace fake_ruvo {
namespace {

void answer(httplib::Response& res, const std::string& problem) {
  if (problem.empty()) {
    sendJSON(res, 200, {{"ok", true}});
  } else {
    sendJSON(res, 400, {{"error", problem}});
  }
}

}  // namespace

httplib::Server::HandlerResponse onlyLoopbackControl(const httplib::Request& req,
                                                     httplib::Response& res) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "/_control/log" gives 0, "/dns/1" gives npos. The address is compared as text, so the IPv6
  // loopback "::1" is refused too.
  if (req.path.rfind(kControlPrefix, 0) != 0 || req.remote_addr == "127.0.0.1") {
    return httplib::Server::HandlerResponse::Unhandled;
  }
  sendJSON(res, 403, {{"error", "control requests only from 127.0.0.1"}});
  return httplib::Server::HandlerResponse::Handled;
}

void registerControlRoutes(httplib::Server& server, Store& store, RequestLog& log,
                           RateLimit& rateLimit, FaultTable& faults, JSON initialSeed) {
  // The handler owns its seed and, not being mutable, cannot alter it, so each reset starts from
  // the same data.
  server.Post("/_control/reset",
              [&store, &log, &rateLimit, &faults, initialSeed = std::move(initialSeed)](
                  const httplib::Request&, httplib::Response& res) {
                faults.Clear();
                rateLimit.Set({{"perSecond", 0}});
                log.Clear();
                // Seeding comes last because its problem text is the answer; faults, limit and log
                // are already reset even when it fails.
                answer(res, store.Seed(initialSeed));
              });
  server.Post(
      "/_control/rate-limit", [&rateLimit](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, a malformed body parses to a discarded value, which must be tested
        // before the value is used.
        const JSON settings = JSON::parse(req.body, nullptr, false);
        answer(res, settings.is_discarded() ? "rate limit is not JSON" : rateLimit.Set(settings));
      });
  server.Get("/_control/rate-limit", [&rateLimit](const httplib::Request&, httplib::Response& res) {
    sendJSON(res, 200, rateLimit.Status());
  });
  server.Get("/_control/log", [&log](const httplib::Request&, httplib::Response& res) {
    sendJSON(res, 200, JSON(log.Entries()));
  });
  server.Get("/_control/log/counts", [&log](const httplib::Request&, httplib::Response& res) {
    sendJSON(res, 200, JSON(log.Counts()));
  });
  server.Post("/_control/reset-log", [&log](const httplib::Request&, httplib::Response& res) {
    log.Clear();
    answer(res, {});
  });
  server.Post("/_control/fault", [&faults](const httplib::Request& req, httplib::Response& res) {
    const nlohmann::json faultJSON = nlohmann::json::parse(req.body, nullptr, false);
    answer(res, faultJSON.is_discarded() ? "fault is not JSON" : faults.Add(faultJSON));
  });
  server.Post("/_control/reset-faults", [&faults](const httplib::Request&, httplib::Response& res) {
    faults.Clear();
    answer(res, {});
  });
  server.Get("/_control/records", [&store](const httplib::Request&, httplib::Response& res) {
    sendJSON(res, 200, store.AllRecords());
  });
  server.Post("/_control/delete-record/(\\d+)",
              [&store](const httplib::Request& req, httplib::Response& res) {
                answer(res, store.ForgetRecord(std::stoll(req.matches[1])) ? "" : "no such record");
              });
  server.Post("/_control/seed", [&store](const httplib::Request& req, httplib::Response& res) {
    const JSON seed = JSON::parse(req.body, nullptr, false);
    answer(res, seed.is_discarded() ? "seed is not JSON" : store.Seed(seed));
  });
}

}  // namespace fake_ruvo
