#include "tests/fake_ruvo/faults.h"

namespace fake_ruvo {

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
  fault.contentType = faultJSON.value("contentType", fault.contentType);
  const nlohmann::json headers = faultJSON.value("headers", nlohmann::json::object());
  for (const auto& [name, value] : headers.items()) {
    fault.headers.emplace_back(name, value.get<std::string>());
  }
  fault.delayMs = faultJSON.value("delayMs", 0);
  fault.count = faultJSON.value("count", 1);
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
    if ((!it->method.empty() && it->method != method) || !std::regex_search(path, it->pathRegex)) continue;
    Fault taken = *it;
    if (--it->count <= 0) faults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

}  // namespace fake_ruvo
