// Writing the fake's JSON answers, including the service's exception
// envelope, which it sends in both of the forms the real service uses.
#pragma once

#include <httplib.h>

#include <string>

#include "tests/fake_ruvo/store.h"

namespace fake_ruvo {

enum class EnvelopeForm {
  Nested,    // {"statusCode": s, "exception": {"statusCode", "type", "message"}}
  TopLevel,  // {"statusCode", "type", "message"}
};

void sendJSON(httplib::Response& res, int status, const JSON& body);
void sendException(httplib::Response& res, int status, const std::string& type,
                   const std::string& message, EnvelopeForm form);
// The answer on success, else the failure in the given form.
void sendOutcome(httplib::Response& res, const Outcome& outcome, EnvelopeForm form);

}  // namespace fake_ruvo
