/*
 * Keeps an ordered list of fault rules behind one mutex. A rule is parsed completely before it
 * joins the list, and requests then use rules up in the order they were added, separately for each
 * phase.
 */
#include "tests/fake_ruvo/faults.h"

#include <utf8.h>

#include <stdexcept>

namespace fake_ruvo {
namespace {

// One byte per character: how a server that knows nothing of UTF-8 sends
// "café". Throws on characters beyond U+00FF.
std::string toLatin1(const std::string& utf8Text) {
  std::string bytes;
  for (const char32_t c : utf8::utf8to32(utf8Text)) {
    if (c > 0xFF) throw std::invalid_argument("latin1 body holds a character beyond U+00FF");
    // "é" is two bytes in UTF-8 (C3 A9) and leaves here as the single byte E9.
    bytes += static_cast<char>(c);
  }
  return bytes;
}

}  // namespace

// The try block spans the whole function, so a wrongly typed field, a bad regex or a failed
// Latin-1 conversion becomes the returned text. The rule is stored last, so a rejected one leaves
// the table as it was.
std::string FaultTable::Add(const nlohmann::json& faultJSON) try {
  if (!faultJSON.is_object()) return "fault must be an object";
  Fault fault;
  const std::string mode = faultJSON.value("mode", std::string("before"));
  if (mode != "before" && mode != "after") return "mode must be \"before\" or \"after\"";
  fault.phase = mode == "after" ? FaultPhase::After : FaultPhase::Before;
  fault.method = faultJSON.value("method", std::string());
  fault.pathRegex = std::regex(faultJSON.value("pathRegex", std::string(".*")));
  fault.status = faultJSON.value("status", 0);
  fault.body = faultJSON.value("body", std::string());
  if (faultJSON.value("latin1", false)) fault.body = toLatin1(fault.body);
  fault.contentType = faultJSON.value("contentType", fault.contentType);
  const nlohmann::json headers = faultJSON.value("headers", nlohmann::json::object());
  for (const auto& [name, value] : headers.items()) {
    fault.headers.emplace_back(name, value.get<std::string>());
  }
  fault.delayMs = faultJSON.value("delayMs", 0);
  fault.count = faultJSON.value("count", 1);
  fault.skip = faultJSON.value("skip", 0);
  fault.holdForRequests = faultJSON.value("holdForRequests", 0);
  std::lock_guard lock(mu_);
  faults_.push_back(std::move(fault));
  return {};
} catch (const std::exception& e) {
  return e.what();
}

void FaultTable::Clear() {
  std::lock_guard lock(mu_);
  faults_.clear();
}

std::optional<Fault> FaultTable::Take(FaultPhase phase, const std::string& method,
                                      const std::string& path) {
  std::lock_guard lock(mu_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->phase != phase) continue;
    // The search matches anywhere in the path: "/dns/1" also matches "/dns/12" unless the pattern
    // ends in "$".
    if ((!it->method.empty() && it->method != method) || !std::regex_search(path, it->pathRegex))
      continue;
    // A skipped request still goes on to later rules. With skip 1 and count 1, the first match
    // passes this rule and the second takes it.
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied first, because erasing the spent rule invalidates `it`.
    Fault taken = *it;
    if (--it->count <= 0) faults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

}  // namespace fake_ruvo
