// Where a decoder is inside the value it decodes, for its error: both
// codecs report a failure with the attribute path in the detail
// (".records[1].ttl: number required") and as the diagnostic's path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/diag/diagnostics.h"
#include "framework/values/codec.h"
#include "framework/values/value.h"

namespace framework::detail {

class DecodePath {
 public:
  // A step in: an attribute (the name must outlive the step) or an index.
  void EnterAttribute(std::string_view name) { steps_.push_back({name, 0, false}); }
  void EnterIndex(int64_t index) { steps_.push_back({{}, index, true}); }
  void Leave() { steps_.pop_back(); }

  // Adds the decoding error of `reason` at the current place; always nothing.
  std::optional<Value> Fail(std::string_view reason, Diagnostics& diags) const {
    if (steps_.empty()) {
      diags.AddError(kDecodeError, std::string(reason));
      return std::nullopt;
    }
    std::string where;
    Path path;
    for (const Step& step : steps_) {
      if (step.atIndex) {
        where += "[" + std::to_string(step.index) + "]";
        path = path.AtIndex(step.index);
      } else {
        where += "." + std::string(step.name);
        path = path.Attribute(std::string(step.name));
      }
    }
    diags.AddAttributeError(std::move(path), kDecodeError, where + ": " + std::string(reason));
    return std::nullopt;
  }

 private:
  struct Step {
    std::string_view name;
    int64_t index = 0;
    bool atIndex = false;
  };
  std::vector<Step> steps_;
};

}  // namespace framework::detail
