/*
 * Turns results into JSON responses, with failures built as one exception object that is sent bare
 * or wrapped. Both forms end in the same writer, which sets status and body together.
 */
#include "tests/fake_ruvo/envelope.h"

namespace fake_ruvo {

void sendJSON(httplib::Response& res, int status, const JSON& body) {
  res.status = status;
  // The default error handler throws on text that is not UTF-8; `replace` writes U+FFFD instead,
  // so the answer still goes out.
  res.set_content(body.dump(-1, ' ', false, JSON::error_handler_t::replace), "application/json");
}

void sendException(httplib::Response& res, int status, const std::string& type,
                   const std::string& message, EnvelopeForm form) {
  const JSON exception = {{"statusCode", status}, {"type", type}, {"message", message}};
  sendJSON(res, status,
           form == EnvelopeForm::Nested ? JSON{{"statusCode", status}, {"exception", exception}}
                                        : exception);
}

void sendOutcome(httplib::Response& res, const Outcome& outcome, EnvelopeForm form) {
  if (outcome.ok()) {
    sendJSON(res, outcome.status, outcome.body);
  } else {
    sendException(res, outcome.status, outcome.type, outcome.message, form);
  }
}

}  // namespace fake_ruvo
