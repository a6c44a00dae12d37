#include "framework/schema/plan_modifiers.h"

#include <utility>

namespace framework {
namespace {

class UseStateForUnknownModifier final : public PlanModifier {
 public:
  std::string Description() const override {
    return "Once set, the value of this attribute in state will not change.";
  }

  void PlanModify(const PlanModifyRequest& req, PlanModifyResponse& resp) const override {
    // A new resource has no state to take the value from; a null prior
    // value of an existing resource is kept like any other.
    if (req.creating) return;
    // Only a value the framework marked unknown is replaced; a known plan
    // value is the configuration's or another modifier's.
    if (!req.plan.IsUnknown()) return;
    // A configured value that is not known yet will change the attribute.
    if (req.config.IsUnknown()) return;
    resp.plan = req.state;
  }
};

class RequiresReplaceModifier final : public PlanModifier {
 public:
  RequiresReplaceModifier(RequiresReplaceCondition condition, std::string description)
      : condition_(std::move(condition)), description_(std::move(description)) {}

  std::string Description() const override { return description_; }

  void PlanModify(const PlanModifyRequest& req, PlanModifyResponse& resp) const override {
    // Creating or destroying replaces nothing.
    if (req.creating) return;
    if (req.plan == req.state) return;
    if (condition_ && !condition_(req)) return;
    resp.requiresReplace = true;
  }

 private:
  RequiresReplaceCondition condition_;
  std::string description_;
};

}  // namespace

std::shared_ptr<const PlanModifier> UseStateForUnknown() {
  return std::make_shared<UseStateForUnknownModifier>();
}

std::shared_ptr<const PlanModifier> RequiresReplace() {
  return std::make_shared<RequiresReplaceModifier>(
      nullptr,
      "If the value of this attribute changes, Terraform will destroy and recreate the "
      "resource.");
}

std::shared_ptr<const PlanModifier> RequiresReplaceIf(RequiresReplaceCondition condition,
                                                      std::string description) {
  return std::make_shared<RequiresReplaceModifier>(std::move(condition), std::move(description));
}

}  // namespace framework
