#include "tests/fake_ruvo/gate.h"

#include <chrono>
#include <thread>

#include "tests/fake_ruvo/envelope.h"

namespace fake_ruvo {

bool Gate::Admit(const httplib::Request& req, httplib::Response& res) const {
  log_.Add(req);
  const std::string path = req.target.empty() ? req.path : req.target;
  if (std::optional<Fault> fault = faults_.Take(req.method, path)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault->status != 0) {
      res.status = fault->status;
      for (const auto& [name, value] : fault->headers) res.set_header(name, value);
      res.set_content(fault->body, fault->contentType);
      return false;
    }
  }
  if (!req.has_header("API-Key") || req.get_header_value("API-Key") != apiKey_) {
    sendException(res, 401, "Unauthorized", "Invalid API key.", EnvelopeForm::Nested);
    return false;
  }
  return true;
}

}  // namespace fake_ruvo
