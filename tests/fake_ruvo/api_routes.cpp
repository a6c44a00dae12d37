#include "tests/fake_ruvo/api_routes.h"

#include <charconv>
#include <optional>

#include "tests/fake_ruvo/envelope.h"

namespace fake_ruvo {
namespace {

// Accepts only text that is an integer from end to end: "-5" gives -5, while "12x" stops early and
// gives nothing. The ID routes let through only digits with an optional minus, so what fails for
// them is overflow, as with 9223372036854775808, one above the int64_t maximum.
std::optional<int64_t> parseID(const std::string& text) {
  int64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

// The route handler: the gate, then `handle` with the IDs in the first `n`
// captures of the route (404 in `form` when one does not fit an integer).
template <typename Handle>
httplib::Server::Handler route(const Gate& gate, size_t n, EnvelopeForm form, Handle handle) {
  // `n`, `form` and `handle` are copied because the server keeps this closure after route() has
  // returned.
  return [&gate, n, form, handle](const httplib::Request& req, httplib::Response& res) {
    // When the gate refuses, the response stays as Admit left it and the store is not touched.
    if (!gate.Admit(req, res)) return;
    std::vector<int64_t> ids;
    // Match 0 is the whole path, so captures count from 1. With `n` at 0 nothing is parsed, which
    // lets the getroot route keep its capture as text.
    for (size_t i = 1; i <= n; ++i) {
      std::optional<int64_t> id = parseID(req.matches[i]);
      if (!id) return sendException(res, 404, "Not Found", "Resource not found.", form);
      ids.push_back(*id);
    }
    sendOutcome(res, handle(req, ids), form);
    gate.Conclude(req, res);
  };
}

Outcome upsert(Store& store, const httplib::Request& req, int64_t domainID,
               std::optional<int64_t> recordID) {
  JSON payload = JSON::parse(req.body, nullptr, /*allow_exceptions=*/false);
  if (payload.is_discarded())
    return Outcome::Failure(400, "Bad Request", "The request body is not valid JSON.");
  return store.UpsertRecord(domainID, recordID, payload);
}

}  // namespace

void registerAPIRoutes(httplib::Server& server, Store& store, const Gate& gate) {
  using Request = httplib::Request;
  using IDs = std::vector<int64_t>;
  // Domain endpoints answer failures at the top level, record endpoints
  // nested, as the service does.
  const auto domainForm = EnvelopeForm::TopLevel;
  const auto recordForm = EnvelopeForm::Nested;
  const std::string domain = "/dns/(-?\\d+)";
  const std::string record = domain + "/record/(-?\\d+)";

  server.Get("/dns", route(gate, 0, domainForm,
                           [&store](const Request&, const IDs&) { return store.ListDomains(); }));
  server.Get("/dns/getroot/(.+)",
             route(gate, 0, domainForm, [&store](const Request& req, const IDs&) {
               return store.GetRoot(req.matches[1]);
             }));
  server.Get(domain, route(gate, 1, domainForm, [&store](const Request&, const IDs& ids) {
               return store.GetDomain(ids[0]);
             }));
  server.Get(domain + "/record",
             route(gate, 1, domainForm,
                   [&store](const Request&, const IDs& ids) { return store.ListRecords(ids[0]); }));
  server.Post(domain + "/record",
              route(gate, 1, recordForm, [&store](const Request& req, const IDs& ids) {
                return upsert(store, req, ids[0], std::nullopt);
              }));
  server.Get(record, route(gate, 2, recordForm, [&store](const Request&, const IDs& ids) {
               return store.GetRecord(ids[0], ids[1]);
             }));
  server.Post(record, route(gate, 2, recordForm, [&store](const Request& req, const IDs& ids) {
                return upsert(store, req, ids[0], ids[1]);
              }));
  server.Delete(record, route(gate, 2, recordForm, [&store](const Request&, const IDs& ids) {
                  return store.DeleteRecord(ids[0], ids[1]);
                }));
  // A path the API does not have, such as one under a base URL that misses
  // the API's version, gets the service's own top-level not-found envelope.
  const httplib::Server::HandlerWithResponse routeNotFound = [](const Request&,
                                                                httplib::Response& res) {
    if (res.status != 404 || !res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    sendException(res, 404, "Not Found", "Route not found.", EnvelopeForm::TopLevel);
    return httplib::Server::HandlerResponse::Handled;
  };
  server.set_error_handler(routeNotFound);
}

}  // namespace fake_ruvo
