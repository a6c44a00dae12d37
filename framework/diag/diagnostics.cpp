/*
 * Builds attribute paths step by step, renders them as text, and collects diagnostics in the order
 * they were added. Only entries added through AddAttributeError here carry a path.
 */
#include "framework/diag/diagnostics.h"

#include <algorithm>

namespace framework {

Path Path::Attribute(std::string name) const {
  // Extends a copy, so one base path can serve several children.
  Path next = *this;
  next.steps_.emplace_back(std::move(name));
  return next;
}

Path Path::AtIndex(int64_t index) const {
  Path next = *this;
  next.steps_.emplace_back(Index{index});
  return next;
}

Path Path::AtKey(std::string key) const {
  Path next = *this;
  // The Key wrapper keeps a map key distinct from an attribute name, which is a bare string in the
  // variant.
  next.steps_.emplace_back(Key{std::move(key)});
  return next;
}

std::string Path::String() const {
  std::string text;
  for (const Step& step : steps_) {
    if (const auto* name = std::get_if<std::string>(&step)) {
      // The dot goes only between steps: records, index 0, id gives "records", "records[0]", then
      // "records[0].id".
      if (!text.empty()) text += '.';
      text += *name;
    } else if (const auto* index = std::get_if<Index>(&step)) {
      text += '[' + std::to_string(index->value) + ']';
    } else {
      text += "[\"" + std::get<Key>(step).value + "\"]";
    }
  }
  return text;
}

void Diagnostics::Append(const Diagnostics& other) {
  entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
}

void Diagnostics::AddError(std::string summary, std::string detail) {
  entries_.push_back({Severity::Error, std::move(summary), std::move(detail), std::nullopt});
}

void Diagnostics::AddWarning(std::string summary, std::string detail) {
  entries_.push_back({Severity::Warning, std::move(summary), std::move(detail), std::nullopt});
}

void Diagnostics::AddAttributeError(Path path, std::string summary, std::string detail) {
  entries_.push_back({Severity::Error, std::move(summary), std::move(detail), std::move(path)});
}

// False for an empty list or one holding only warnings.
bool Diagnostics::HasError() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

}  // namespace framework
