/*
 * Compares two hostnames by their trimmed text without regard to letter case, and builds the plan
 * modifier that asks for replacement when they differ.
 */
#include "internal/provider/dns_record/hostname_replaces.h"

#include "framework/schema/plan_modifiers.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {

bool sameHostname(std::string_view a, std::string_view b) {
  return text::equalFold(text::trimSpace(a), text::trimSpace(b));
}

std::shared_ptr<const framework::PlanModifier> hostnameChangeReplaces() {
  return framework::RequiresReplaceIf(
      [](const framework::PlanModifyRequest& req) {
        // A null or unknown side cannot be compared, so it counts as a change.
        return !req.state.IsKnown() || !req.plan.IsKnown() ||
               !sameHostname(req.state.AsString(), req.plan.AsString());
      },
      "A new hostname, other than in letter case, replaces the record.");
}

}  // namespace ruvo::provider
