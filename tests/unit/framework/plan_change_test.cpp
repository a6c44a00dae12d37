// The plan pipeline over plain values: defaults, unknown computed values,
// attribute plan modifiers and the resource's own ModifyPlan, in that order.
#include <gtest/gtest.h>

#include <functional>

#include "framework/schema/plan_modifiers.h"
#include "framework/schema/validators.h"
#include "framework/server/plan.h"
#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

using framework::Path;
using framework::Schema;
using framework::server::PlanChange;
using framework::server::PlanChangeRequest;

// name: required, replaced on change unless only its letter case differs;
// id: computed, kept; stamp: computed, no modifier; enabled: default true.
Schema ModifiedSchema() {
  // Applied to id alone: a change marks id unknown like any other unconfigured computed attribute,
  // and this modifier then puts the prior value back.
  auto keep = framework::UseStateForUnknown();
  auto replaceUnlessCase = framework::RequiresReplaceIf(
      [](const framework::PlanModifyRequest& req) {
        // Works on copies, so lowering the letters for the comparison leaves the planned value as
        // it was written. State "a" against plan "A" gives "a" and "a", so no replacement; against
        // "b" it gives a difference and so a replacement.
        std::string a = req.state.AsString(), b = req.plan.AsString();
        for (auto* s : {&a, &b}) {
          // The cast to unsigned char is needed because std::tolower has undefined behaviour for
          // negative values, which a plain char can hold for bytes above 127.
          for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return a != b;
      },
      "a new name, other than in letter case");
  return Schema{
      .attributes = {
          {"id",
           Attribute{.kind = AttributeKind::String, .computed = true, .planModifiers = {keep}}},
          {"name", Attribute{.kind = AttributeKind::String,
                             .required = true,
                             .planModifiers = {replaceUnlessCase}}},
          {"size", Attribute{.kind = AttributeKind::Int64, .optional = true}},
          {"enabled", Attribute{.kind = AttributeKind::Bool,
                                .optional = true,
                                .computed = true,
                                .defaultValue = framework::StaticBool(true)}},
          {"stamp", Attribute{.kind = AttributeKind::String, .computed = true}},
      }};
}

// Builds an object of the schema's own type from a partial list. Attributes not listed become
// typed nulls, and a listed name that the schema lacks is dropped without an error, so a misspelt
// name in a test shows up only as a null.
Value Object(const Schema& schema, std::map<std::string, Value> values) {
  std::vector<Value> attributes;
  const Type type = schema.ObjectType();
  // The values are pushed in the order of the type's attributes, since Value::Object receives them
  // by position without names.
  for (const auto& [name, attributeType] : type.attributes()) {
    auto it = values.find(name);
    attributes.push_back(it != values.end() ? it->second : Value::Null(attributeType));
  }
  return Value::Object(type, std::move(attributes));
}

// A resource whose only working operation is ModifyPlan. Its Schema method adds nothing, because
// these tests pass the schema to PlanChange in the request.
class RecordingResource : public framework::Resource {
 public:
  // What a test wants ModifyPlan to do; left empty, the plan passes through untouched.
  std::function<void(const framework::resource::ModifyPlanRequest&,
                     framework::resource::ModifyPlanResponse&)>
      modify;
  int modifyCalls = 0;

  void Metadata(framework::Context, const framework::MetadataRequest&,
                framework::MetadataResponse&) override {}
  void Schema(framework::Context, framework::SchemaResponse&) override {}
  void Configure(framework::Context, const framework::ConfigureRequest&,
                 framework::ConfigureResponse&) override {}
  void ModifyPlan(framework::Context, const framework::resource::ModifyPlanRequest& req,
                  framework::resource::ModifyPlanResponse& resp) override {
    // Counted before the hook is looked at, so tests without a hook can still check whether the
    // resource was asked.
    ++modifyCalls;
    // Calling an empty std::function throws std::bad_function_call, hence the check.
    if (modify) modify(req, resp);
  }
  void Create(framework::Context, const framework::resource::CreateRequest&,
              framework::resource::CreateResponse&) override {}
  void Read(framework::Context, const framework::resource::ReadRequest&,
            framework::resource::ReadResponse&) override {}
  void Update(framework::Context, const framework::resource::UpdateRequest&,
              framework::resource::UpdateResponse&) override {}
  void Delete(framework::Context, const framework::resource::DeleteRequest&,
              framework::resource::DeleteResponse&) override {}
};

// GoogleTest constructs a new fixture for each test, so modifyCalls starts at 0 and modify starts
// empty every time.
class PlanChangeTest : public ::testing::Test {
 protected:
  // A full prior state. Its enabled equals the schema's default, so a configuration that leaves
  // enabled out is no change by itself.
  Value Existing() const {
    return Object(schema, {{"id", Str("t-1")},
                           {"name", Str("a")},
                           {"size", Value::Number(3)},
                           {"enabled", Value::Bool(true)},
                           {"stamp", Str("2024-01-01")}});
  }
  // Terraform's proposal: the configuration, with prior values where a
  // computed attribute is not configured.
  framework::server::PlanChangeResponse Plan(const Value& prior, const Value& config) {
    Value proposed = config;
    // A null prior means create: there are no earlier values to carry over, and the proposal is
    // the configuration itself.
    if (!prior.IsNull()) {
      for (const auto& [name, attribute] : schema.attributes) {
        // The lookup is dereferenced unchecked, which relies on Object having given the
        // configuration every attribute of the schema. With name "a" and size 3 configured, id,
        // enabled and stamp are null here and come from the prior state, making the proposal equal
        // to Existing().
        if (attribute.computed && config.Attribute(name)->IsNull()) {
          proposed = proposed.WithAttribute(name, *prior.Attribute(name));
        }
      }
    }
    return PlanChange({}, PlanChangeRequest{schema, prior, proposed, config}, &resource);
  }

  Schema schema = ModifiedSchema();
  RecordingResource resource;
};

TEST_F(PlanChangeTest, AChangeKeepsModifiedValuesAndMarksTheRestUnknown) {
  // Size going from 3 to 4 is the one difference, and it is enough to make the unconfigured
  // computed attributes unknown.
  auto resp = Plan(Existing(), Object(schema, {{"name", Str("a")}, {"size", Value::Number(4)}}));
  EXPECT_TRUE(resp.diagnostics.empty());
  EXPECT_EQ(*resp.planned.Attribute("id"), Str("t-1"));
  // Nothing restores stamp, unlike id, so the prior date must not survive into the plan.
  EXPECT_EQ(*resp.planned.Attribute("stamp"), UnknownString());
  EXPECT_EQ(*resp.planned.Attribute("size"), Value::Number(4));
  // Size has no plan modifier and name is unchanged, so neither can ask for a replacement.
  EXPECT_TRUE(resp.requiresReplace.empty());
  EXPECT_EQ(resource.modifyCalls, 1);
}

TEST_F(PlanChangeTest, NoChangeIsThePriorStateAndStillAsksTheResource) {
  auto resp = Plan(Existing(), Object(schema, {{"name", Str("a")}, {"size", Value::Number(3)}}));
  // Compared as a whole, so stamp has to keep its date: computed values turn unknown only when
  // something else changes.
  EXPECT_EQ(resp.planned, Existing());
  EXPECT_EQ(resource.modifyCalls, 1);
}

TEST_F(PlanChangeTest, CreateLeavesKeptValuesUnknown) {
  auto resp = Plan(Value::Null(schema.ObjectType()), Object(schema, {{"name", Str("a")}}));
  // With no prior state there is nothing for the modifier on id to keep.
  EXPECT_EQ(*resp.planned.Attribute("id"), UnknownString());
  EXPECT_EQ(*resp.planned.Attribute("enabled"), Value::Bool(true));
  EXPECT_TRUE(resp.requiresReplace.empty());
}

TEST_F(PlanChangeTest, ReplacementFollowsTheCondition) {
  struct Case {
    const char* name;
    Value planned;
    bool replaced;
  };
  for (const Case& c : {Case{"new name", Str("b"), true}, Case{"letter case", Str("A"), false},
                        Case{"same", Str("a"), false}}) {
    SCOPED_TRACE(c.name);
    // Size stays at the prior 3, leaving name as the only possible cause of a replacement.
    auto resp = Plan(Existing(), Object(schema, {{"name", c.planned}, {"size", Value::Number(3)}}));
    EXPECT_EQ(resp.requiresReplace.size(), c.replaced ? 1u : 0u);
    if (c.replaced) {
      EXPECT_EQ(resp.requiresReplace[0], Path::Root("name"));
    }
  }
}

TEST_F(PlanChangeTest, TheResourceAdjustsThePlanAndAddsReplacements) {
  // Runs after the attribute modifiers. The response already carries the plan made so far, so the
  // hook replaces one attribute of it and hands the rest back unchanged.
  resource.modify = [](const framework::resource::ModifyPlanRequest& req,
                       framework::resource::ModifyPlanResponse& resp) {
    EXPECT_FALSE(req.State.IsNull());
    resp.Plan = framework::Plan(resp.Plan.Raw().WithAttribute("stamp", Value::String("soon")));
    resp.RequiresReplace = {Path::Root("size"), Path::Root("size")};
  };
  auto resp = Plan(Existing(), Object(schema, {{"name", Str("a")}, {"size", Value::Number(4)}}));
  EXPECT_EQ(*resp.planned.Attribute("stamp"), Str("soon"));
  // The hook names size twice and the result lists it once: duplicate paths are merged.
  EXPECT_EQ(resp.requiresReplace, std::vector<Path>{Path::Root("size")});
}

TEST_F(PlanChangeTest, AResourceErrorEndsThePlan) {
  resource.modify = [](const framework::resource::ModifyPlanRequest&,
                       framework::resource::ModifyPlanResponse& resp) {
    resp.Diagnostics.AddAttributeError(Path::Root("size"), "Bad size", "no");
  };
  auto resp = Plan(Existing(), Object(schema, {{"name", Str("a")}, {"size", Value::Number(4)}}));
  // Fatal on failure, because the next line reads the first diagnostic.
  ASSERT_TRUE(resp.diagnostics.HasError());
  EXPECT_EQ(resp.diagnostics[0].path, Path::Root("size"));
}

TEST_F(PlanChangeTest, DestroyIsNullAndAsksNothing) {
  const Value null = Value::Null(schema.ObjectType());
  // Calls PlanChange directly, since the Plan helper would look for attributes in the null
  // configuration. A null proposal over an existing state is a destroy.
  auto resp = PlanChange({}, PlanChangeRequest{schema, Existing(), null, null}, &resource);
  EXPECT_EQ(resp.planned, null);
  EXPECT_EQ(resource.modifyCalls, 0);
}

TEST(PlanModifiers, UseStateForUnknownKeepsOnlyWhatIsUnknownOfAnExistingResource) {
  struct Case {
    const char* name;
    framework::PlanModifyRequest req;
    Value expected;
  };
  const Value prior = Str("old");
  // The second and last rows differ only in creating. A null prior of an existing resource is a
  // real value and is kept, while on create it means that there is no value yet, so the plan stays
  // unknown.
  const std::vector<Case> cases = {
      {"unknown becomes prior",
       {.config = Value::Null(Type::String()), .state = prior, .plan = UnknownString()},
       prior},
      {"null prior is kept too",
       {.config = Value::Null(Type::String()),
        .state = Value::Null(Type::String()),
        .plan = UnknownString()},
       Value::Null(Type::String())},
      {"known plan stays", {.config = Str("new"), .state = prior, .plan = Str("new")}, Str("new")},
      {"unknown configuration stays unknown",
       {.config = UnknownString(), .state = prior, .plan = UnknownString()},
       UnknownString()},
      {"create stays unknown",
       {.config = Value::Null(Type::String()),
        .state = Value::Null(Type::String()),
        .plan = UnknownString(),
        .creating = true},
       UnknownString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the requested plan, so a modifier that does nothing leaves that value in place.
    framework::PlanModifyResponse resp{.plan = c.req.plan};
    framework::UseStateForUnknown()->PlanModify(c.req, resp);
    EXPECT_EQ(resp.plan, c.expected);
    EXPECT_FALSE(resp.requiresReplace);
  }
}

TEST(PlanModifiers, RequiresReplaceOnlyForAChangeOfAnExistingResource) {
  auto replace = framework::RequiresReplace();
  // Each call gets its own response, so a flag set by one check cannot leak into the next.
  auto asks = [&](const framework::PlanModifyRequest& req) {
    framework::PlanModifyResponse resp{.plan = req.plan};
    replace->PlanModify(req, resp);
    return resp.requiresReplace;
  };
  EXPECT_TRUE(asks({.state = Str("a"), .plan = Str("b")}));
  // An unknown plan may turn out to differ from the state, so it counts as a change.
  EXPECT_TRUE(asks({.state = Str("a"), .plan = UnknownString()}));
  EXPECT_FALSE(asks({.state = Str("a"), .plan = Str("a")}));
  // The values differ here too, but with creating set there is nothing to replace.
  EXPECT_FALSE(asks({.state = Value::Null(Type::String()), .plan = Str("b"), .creating = true}));
}

}  // namespace
}  // namespace framework_test
