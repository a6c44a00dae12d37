// A resource written as ARCHITECTURE.md's "How to add a resource" says, run
// through the framework server as Terraform drives a user's edits: create,
// change the updatable attribute in place, change the immutable one and get a
// replacement, refresh after the object vanished.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/provider.h"
#include "framework/schema/plan_modifiers.h"
#include "framework/schema/validators.h"
#include "framework/server/server.h"
#include "framework/type_name.h"

namespace framework_test {
namespace {

using framework::Path;
using framework::StringValue;
using framework::Value;

// Stands in for the remote service: widgets by ID, shared through the
// provider data.
struct WidgetStore {
  std::map<std::string, std::pair<std::string, std::string>> widgets;  // id -> zone, label
  // Create uses the value and then raises it, so the first widget in each test is "w-1".
  int nextID = 1;
  // Log of the changes made, in order. Create, Update and Delete write to it; Read does not.
  std::vector<std::string> calls;
};

// Typed view of one widget. kFields ties each schema attribute name to a member, and Get and Set
// on plans and states go through it, so the names here must match the keys in Schema.
struct WidgetResourceModel {
  StringValue ID, Zone, Label;
  static constexpr auto kFields =
      std::make_tuple(framework::Bind("id", &WidgetResourceModel::ID),
                      framework::Bind("zone", &WidgetResourceModel::Zone),
                      framework::Bind("label", &WidgetResourceModel::Label));
};

// Each operation follows one pattern: read the model from the request, stop on any error or a
// missing store, change the store, then write the new state. Nothing about a widget is kept in the
// object itself, only the pointer to the store.
class WidgetResource : public framework::Resource {
 public:
  void Metadata(framework::Context, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override {
    resp.TypeName = req.ProviderTypeName + "_widget";
  }
  void Schema(framework::Context, framework::SchemaResponse& resp) override {
    using framework::Attribute;
    using framework::AttributeKind;
    // The modifiers decide what a plan does. The id keeps its prior value where it would be
    // unknown, a changed zone asks for a replacement, and label has no modifier, so a change to it
    // is an update in place.
    resp.Schema = framework::Schema{
        .description = "A widget.",
        .attributes = {
            {"id", Attribute{.kind = AttributeKind::String,
                             .computed = true,
                             .description = "Identifier.",
                             .planModifiers = {framework::UseStateForUnknown()}}},
            {"zone", Attribute{.kind = AttributeKind::String,
                               .required = true,
                               .description = "Zone; changing it replaces the widget.",
                               .validators = {framework::StringLengthAtLeast(1)},
                               .planModifiers = {framework::RequiresReplace()}}},
            {"label",
             Attribute{.kind = AttributeKind::String, .optional = true, .description = "Label."}},
        }};
  }
  void Configure(framework::Context, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override {
    // Absent provider data is not an error at this point; an operation run without a store is
    // reported later by Configured.
    if (!req.ProviderData.has_value()) return;
    // The pointer form of any_cast gives null on a mismatch where the reference form would throw.
    // The type must match exactly what widgetProvider puts in ResourceData: the shared_ptr, not
    // the store.
    const auto* store = std::any_cast<std::shared_ptr<WidgetStore>>(&req.ProviderData);
    if (store == nullptr) {
      resp.Diagnostics.AddError(
          "Unexpected resource configure type",
          "Expected a widget store, got " + framework::TypeName(req.ProviderData));
      return;
    }
    store_ = *store;
  }
  void Create(framework::Context, const framework::resource::CreateRequest& req,
              framework::resource::CreateResponse& resp) override {
    WidgetResourceModel plan;
    resp.Diagnostics.Append(req.Plan.Get(plan));
    if (resp.Diagnostics.HasError() || !Configured(resp.Diagnostics)) return;
    const std::string id = "w-" + std::to_string(store_->nextID++);
    store_->widgets[id] = {plan.Zone.Get(), plan.Label.Get()};
    store_->calls.push_back("create " + id);
    // The plan cannot know the ID before the widget exists. It has to be filled in before the plan
    // is written back as state, as no unknown value may remain after an apply.
    plan.ID = StringValue::Of(id);
    resp.Diagnostics.Append(resp.State.Set(plan));
  }
  void Read(framework::Context, const framework::resource::ReadRequest& req,
            framework::resource::ReadResponse& resp) override {
    WidgetResourceModel state;
    resp.Diagnostics.Append(req.State.Get(state));
    if (resp.Diagnostics.HasError() || !Configured(resp.Diagnostics)) return;
    auto it = store_->widgets.find(state.ID.Get());
    // A widget that is gone is not an error: removing the resource makes the refreshed state null,
    // so Terraform can plan to create it again.
    if (it == store_->widgets.end()) return resp.State.RemoveResource();
    state.Zone = StringValue::Of(it->second.first);
    // The store holds plain strings, so an empty label stands for none. It is read back as null,
    // the value an omitted label has in the configuration; an empty string would show up as a
    // difference.
    state.Label =
        it->second.second.empty() ? StringValue::Null() : StringValue::Of(it->second.second);
    resp.Diagnostics.Append(resp.State.Set(state));
  }
  void Update(framework::Context, const framework::resource::UpdateRequest& req,
              framework::resource::UpdateResponse& resp) override {
    WidgetResourceModel plan, prior;
    resp.Diagnostics.Append(req.Plan.Get(plan));
    resp.Diagnostics.Append(req.State.Get(prior));
    if (resp.Diagnostics.HasError() || !Configured(resp.Diagnostics)) return;
    // Only the label is written. A changed zone never needs handling here, since the schema turns
    // it into a replacement. The key comes from the prior state, which names the existing widget.
    store_->widgets[prior.ID.Get()].second = plan.Label.Get();
    store_->calls.push_back("update " + prior.ID.Get());
    // The plan can be stored as it is because UseStateForUnknown has already carried the ID into
    // it.
    resp.Diagnostics.Append(resp.State.Set(plan));
  }
  void Delete(framework::Context, const framework::resource::DeleteRequest& req,
              framework::resource::DeleteResponse& resp) override {
    WidgetResourceModel prior;
    resp.Diagnostics.Append(req.State.Get(prior));
    if (resp.Diagnostics.HasError() || !Configured(resp.Diagnostics)) return;
    // Erasing a key that is not there does nothing, so deleting a widget that has already vanished
    // still succeeds.
    store_->widgets.erase(prior.ID.Get());
    store_->calls.push_back("delete " + prior.ID.Get());
  }

 private:
  // Adds the error itself, so callers just return on false. They test HasError first, and the
  // short-circuit keeps this message from being added to an earlier one.
  bool Configured(framework::Diagnostics& diags) const {
    if (store_ != nullptr) return true;
    diags.AddError("Unconfigured provider", "Configure the provider first.");
    return false;
  }

  std::shared_ptr<WidgetStore> store_;
};

class widgetProvider : public framework::Provider {
 public:
  explicit widgetProvider(std::shared_ptr<WidgetStore> store) : store_(std::move(store)) {}

  void Metadata(framework::Context, framework::provider::MetadataResponse& resp) override {
    resp.TypeName = "toy";
  }
  void Schema(framework::Context, framework::SchemaResponse&) override {}
  void Configure(framework::Context, const framework::provider::ConfigureRequest&,
                 framework::provider::ConfigureResponse& resp) override {
    // The same shared_ptr reaches every resource, so all instances and the test itself work on one
    // store.
    resp.ResourceData = store_;
  }
  std::vector<framework::DataSourceFactory> DataSources(framework::Context) override { return {}; }
  std::vector<framework::ResourceFactory> Resources(framework::Context) override {
    return {[] { return std::make_unique<WidgetResource>(); }};
  }

 private:
  std::shared_ptr<WidgetStore> store_;
};

class AddAResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ConfigureProvider({"1.11.0", Value::Null(server.ProviderType())})
                    .diagnostics.empty());
    framework::Diagnostics diags;
    type = *server.ResourceType("toy_widget", diags);
  }

  Value Widget(const Value& id, const char* zone, const char* label) const {
    // The values go in by position as id, label, zone, which is not the order of the model's
    // members. All three are strings, so a swap would not show in their types. A null label
    // pointer gives a null attribute.
    return Value::Object(type, {id, label ? Value::String(label) : Value::Null(framework::Type()),
                                Value::String(zone)});
  }
  Value Config(const char* zone, const char* label) const {
    return Widget(Value::Null(framework::Type()), zone, label);
  }
  // Terraform's proposal: the configuration, with the prior value of each
  // computed attribute it leaves null.
  framework::server::PlanResourceChangeResponse Plan(const Value& prior, const Value& config) {
    Value proposed = config;
    // On a create the prior is null and the id stays null in the proposal; otherwise the known ID
    // is carried over, as in "w-1" for a relabel.
    if (!prior.IsNull()) proposed = proposed.WithAttribute("id", *prior.Attribute("id"));
    return server.PlanResourceChange({"toy_widget", prior, proposed, config});
  }
  // Plans and applies `config` over `prior`; the new state.
  Value Apply(const Value& prior, const Value& config) {
    auto planned = Plan(prior, config);
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
    EXPECT_TRUE(planned.diagnostics.empty());
    auto applied = server.ApplyResourceChange({"toy_widget", prior, *planned.plannedState, config});
    EXPECT_TRUE(applied.diagnostics.empty());
    return applied.newState;
  }

  // Must stay declared before server: members are initialised in this order, and the server's
  // initialiser copies this pointer. gtest builds a new fixture for each test, so IDs start again
  // at w-1.
  std::shared_ptr<WidgetStore> store = std::make_shared<WidgetStore>();
  framework::server::Server server{
      [store = store] { return std::make_unique<widgetProvider>(store); }};
  framework::Type type;
};

TEST_F(AddAResourceTest, AChangedImmutableAttributePlansAReplacement) {
  const Value created = Apply(Value::Null(type), Config("a.test", "first"));
  EXPECT_EQ(created, Widget(Value::String("w-1"), "a.test", "first"));

  // The updatable attribute changes in place; the ID is kept, not unknown.
  const auto relabel = Plan(created, Config("a.test", "second"));
  EXPECT_TRUE(relabel.requiresReplace.empty());
  EXPECT_EQ(relabel.plannedState, Widget(Value::String("w-1"), "a.test", "second"));
  const Value relabelled = Apply(created, Config("a.test", "second"));
  EXPECT_EQ(relabelled, Widget(Value::String("w-1"), "a.test", "second"));

  // The next plan of the same configuration is empty.
  EXPECT_EQ(Plan(relabelled, Config("a.test", "second")).plannedState, relabelled);

  // The immutable one asks for a replacement.
  const auto move = Plan(relabelled, Config("b.test", "second"));
  EXPECT_TRUE(move.diagnostics.empty());
  // Path::Root("zone") alone is expected: the label is the same on both sides and the id is kept.
  EXPECT_EQ(move.requiresReplace, std::vector<Path>{Path::Root("zone")});

  // Plans never reach the store. Two applies ran, so two calls are logged; the move to b.test was
  // planned but not applied.
  EXPECT_EQ(store->calls, (std::vector<std::string>{"create w-1", "update w-1"}));
}

TEST_F(AddAResourceTest, ValidationAndRefreshFollowTheSchema) {
  // The empty zone breaks the minimum length of 1, while the null label is allowed because it is
  // optional. Exactly one diagnostic follows.
  const auto validated = server.ValidateResourceConfig({"toy_widget", Config("", nullptr)});
  ASSERT_EQ(validated.diagnostics.size(), 1u);
  EXPECT_EQ(validated.diagnostics[0].path, Path::Root("zone"));

  const Value created = Apply(Value::Null(type), Config("a.test", nullptr));
  store->widgets.clear();  // deleted behind Terraform's back
  // The saved state still names w-1, so Read looks it up, misses and removes the resource.
  const auto read = server.ReadResource({"toy_widget", created});
  EXPECT_TRUE(read.diagnostics.empty());
  EXPECT_TRUE(read.newState.IsNull());
}

}  // namespace
}  // namespace framework_test
