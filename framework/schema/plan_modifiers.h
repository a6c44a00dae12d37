// Ready-made plan modifiers for attributes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/schema/schema.h"

namespace framework {

// Keeps the prior state's value of a computed attribute that the
// configuration leaves unset, instead of showing it as known after apply:
// for attributes that an update never changes (identifiers, values the
// service derives from what stays the same).
std::shared_ptr<const PlanModifier> UseStateForUnknown();

// Replaces the resource when the attribute's planned value differs from its
// prior state's value.
std::shared_ptr<const PlanModifier> RequiresReplace();

// Like RequiresReplace, but only when `condition` holds for the differing
// values; `description` says when, for documentation.
using RequiresReplaceCondition = std::function<bool(const PlanModifyRequest&)>;
std::shared_ptr<const PlanModifier> RequiresReplaceIf(RequiresReplaceCondition condition,
                                                      std::string description);

}  // namespace framework
