// A provider, resource and data source whose behaviour each test scripts, and
// terse helpers to drive the framework server (framework/server/server.h)
// with them. Single-threaded use only: the script records calls unguarded.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/provider.h"
#include "framework/schema/validators.h"
#include "framework/server/server.h"
#include "tests/unit/values/value_builders.h"

namespace framework {

// Values in failure messages: "a.example.com", 3, true, null, unknown,
// [..] for lists and {name: ..} for objects.
inline void PrintTo(const Value& value, std::ostream* os) {
  // Null and unknown are tested before the kind, because a value of any type can be either and
  // then has no content to print. The function sits in the namespace of Value so that GoogleTest
  // finds it by argument-dependent lookup.
  if (value.IsNull()) {
    *os << "null";
  } else if (value.IsUnknown()) {
    *os << "unknown";
  } else if (value.type().kind() == Kind::String) {
    *os << '"' << value.AsString() << '"';
  } else if (value.type().kind() == Kind::Number) {
    *os << value.AsNumber();
  } else if (value.type().kind() == Kind::Bool) {
    *os << (value.AsBool() ? "true" : "false");
  } else if (value.type().kind() == Kind::List) {
    *os << '[';
    // A separator follows each element, the last one too, so a list of 1 and 2 prints as [1, 2, ].
    for (const Value& element : value.Elements()) {
      PrintTo(element, os);
      *os << ", ";
    }
    *os << ']';
  } else {
    *os << '{';
    // Names come from the type and values from the object, matched by position, so both must be in
    // the same order.
    const auto& types = value.type().attributes();
    for (size_t i = 0; i < types.size(); ++i) {
      *os << types[i].first << ": ";
      PrintTo(value.Attributes()[i], os);
      *os << ", ";
    }
    *os << '}';
  }
}

}  // namespace framework

namespace framework_test {

using framework::Attribute;
using framework::AttributeKind;
using framework::Type;
using framework::Value;

// What the scripted types do, and what happened to them. An unset behaviour
// does nothing (an unset importState keeps the framework's default).
struct Script {
  // Runs inside ScriptedProvider::Configure, once the call is recorded.
  std::function<void(const framework::provider::ConfigureRequest&,
                     framework::provider::ConfigureResponse&)>
      configureProvider;
  // Shared by the resource, the data source and the ephemeral resource; a script that must tell
  // them apart has to do so from the request.
  std::function<void(const framework::ConfigureRequest&, framework::ConfigureResponse&)>
      configureInstance;
  // Shared by the resource and the ephemeral resource. The data source and the provider do not use
  // it.
  std::function<void(const framework::ValidateConfigRequest&, framework::ValidateConfigResponse&)>
      validate;
  std::function<void(const framework::resource::CreateRequest&,
                     framework::resource::CreateResponse&)>
      create;
  std::function<void(const framework::resource::ReadRequest&, framework::resource::ReadResponse&)>
      read;
  std::function<void(const framework::resource::UpdateRequest&,
                     framework::resource::UpdateResponse&)>
      update;
  // Serves Delete; the field has another name because delete is a C++ keyword.
  std::function<void(const framework::resource::DeleteRequest&,
                     framework::resource::DeleteResponse&)>
      remove;
  // When unset, ModifyPlan is not even recorded, so tests that compare the whole list of calls
  // need not mention it.
  std::function<void(const framework::resource::ModifyPlanRequest&,
                     framework::resource::ModifyPlanResponse&)>
      modifyPlan;
  std::function<void(const framework::resource::ImportStateRequest&,
                     framework::resource::ImportStateResponse&)>
      importState;
  // Recorded as "ReadData", which keeps it apart from the resource's "Read".
  std::function<void(const framework::datasource::ReadRequest&,
                     framework::datasource::ReadResponse&)>
      readData;
  std::function<void(const framework::ephemeral::OpenRequest&, framework::ephemeral::OpenResponse&)>
      open;
  // When unset, the base class's Renew runs instead, but the call is recorded all the same. close
  // works alike.
  std::function<void(const framework::ephemeral::RenewRequest&,
                     framework::ephemeral::RenewResponse&)>
      renew;
  std::function<void(const framework::ephemeral::CloseRequest&,
                     framework::ephemeral::CloseResponse&)>
      close;
  std::function<void(const framework::function::RunRequest&, framework::function::RunResponse&)>
      run;

  // Configure of a resource, data source or ephemeral resource is not listed here but leaves its
  // trace in configuredWith. ModifyPlan and ImportState appear only when scripted.
  std::vector<std::string> calls;        // operation names, in order
  // Filled by ScriptedResource alone, so its positions need not match those in calls: after
  // ConfigureProvider and Read, calls has two entries and this has one.
  std::vector<bool> stopRequested;       // of each operation's Context, in order
  // One entry for each Configure of a resource, data source or ephemeral resource, in the order
  // they happen.
  std::vector<std::any> configuredWith;  // ProviderData of each instance's Configure
};

// Terse string values for states, plans and configurations.
inline Value Str(const char* text) { return Value::String(text); }
// Unknown still carries a type, so this value fits only where a string is expected.
inline Value UnknownString() { return Value::Unknown(Type::String()); }

// Shared by the resource, data source and ephemeral resource schemas, so a change to its flags or
// rules affects all three.
inline Attribute HostnameAttribute() {
  // Built once, on the first call, and copied into each attribute afterwards. The pattern wants
  // one or more labels, each followed by a dot, then at least two letters. A label is 1 to 63
  // characters (1 + 61 + 1) and neither starts nor ends with a hyphen. So "a.example.com" matches,
  // as "a.", "example." and "com", while "localhost" fails for want of a dot and "a.b" for its
  // one-letter ending.
  static const auto hostnamePattern = framework::StringRegexMatches(
      R"(^([a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?\.)+[a-zA-Z]{2,}$)",
      "must be a valid fully-qualified hostname");
  // An empty string breaks both rules, the minimum length and the pattern.
  return Attribute{.kind = AttributeKind::String,
                   .required = true,
                   .description = "Host name.",
                   .validators = {framework::StringLengthAtLeast(1), hostnamePattern}};
}

// test_thing: every attribute kind and flag combination the planner treats
// differently.
inline framework::Schema ThingSchema() {
  // enabled is the one attribute with a default and note the one sensitive attribute; id and
  // updated can be set by the provider alone. size, the label and the port carry limits of 0, 2
  // and 1, so validation can be tested at the top level, in a nested object and in a list element.
  // The nested attributes have no computed flag.
  return framework::Schema{
      .description = "A thing.",
      .version = 1,
      .attributes = {
          {"id", Attribute{.kind = AttributeKind::String, .computed = true, .description = "ID."}},
          {"hostname", HostnameAttribute()},
          {"size", Attribute{.kind = AttributeKind::Int64,
                             .optional = true,
                             .description = "Size.",
                             .validators = {framework::Int64AtLeast(0)}}},
          {"enabled", Attribute{.kind = AttributeKind::Bool,
                                .optional = true,
                                .computed = true,
                                .description = "Enabled.",
                                .defaultValue = framework::StaticBool(true)}},
          {"note", Attribute{.kind = AttributeKind::String,
                             .optional = true,
                             .computed = true,
                             .sensitive = true,
                             .description = "Note."}},
          {"updated",
           Attribute{.kind = AttributeKind::String, .computed = true, .description = "Updated."}},
          {"settings",
           Attribute{.kind = AttributeKind::SingleNested,
                     .optional = true,
                     .description = "Settings.",
                     .nested = {{"label",
                                 Attribute{.kind = AttributeKind::String,
                                           .optional = true,
                                           .description = "Label.",
                                           .validators = {framework::StringLengthAtLeast(2)}}}}}},
          {"rules",
           Attribute{.kind = AttributeKind::ListNested,
                     .optional = true,
                     .description = "Rules.",
                     .nested = {{"port", Attribute{.kind = AttributeKind::Int64,
                                                   .optional = true,
                                                   .description = "Port.",
                                                   .validators = {framework::Int64AtLeast(1)}}},
                                {"proto", Attribute{.kind = AttributeKind::String,
                                                    .optional = true,
                                                    .description = "Protocol."}}}}},
      }};
}

// test_lookup: a hostname in, a computed result out.
inline framework::Schema LookupSchema() {
  // Sets no version, unlike test_thing. The schema test expects exactly these two attributes.
  return framework::Schema{
      .description = "A lookup.",
      .attributes = {
          {"hostname", HostnameAttribute()},
          {"result",
           Attribute{.kind = AttributeKind::String, .computed = true, .description = "Result."}},
      }};
}

// test_secret: a hostname in, a sensitive value out.
inline framework::Schema SecretSchema() {
  // value is computed as well as sensitive, so it is the provider that fills it in and a
  // configuration leaves it null.
  return framework::Schema{.description = "A secret.",
                           .attributes = {
                               {"hostname", HostnameAttribute()},
                               {"value", Attribute{.kind = AttributeKind::String,
                                                   .computed = true,
                                                   .sensitive = true,
                                                   .description = "Value."}},
                           }};
}

// The function repeat(text, times).
inline framework::function::Definition RepeatDefinition() {
  // Parameters are positional: text is argument 0 and times argument 1, and the schema test relies
  // on that order.
  return framework::function::Definition{
      .summary = "Repeats a text.",
      .description = "Repeats a text a number of times.",
      .parameters = {{.name = "text", .type = Type::String(), .description = "Text."},
                     {.name = "times", .type = Type::Number(), .description = "Times."}},
      .returnType = Type::String()};
}

// token is optional, so a configuration without it is valid and can serve as the default of
// ServerTest::ConfigureProvider.
inline framework::Schema ProviderSchema() {
  return framework::Schema{.description = "A test provider.",
                           .attributes = {
                               {"token", Attribute{.kind = AttributeKind::String,
                                                   .optional = true,
                                                   .sensitive = true,
                                                   .description = "Token."}},
                           }};
}

// These types are derived from the schemas at each call, so values built by the helpers below
// follow a schema change by themselves.
inline Type ThingType() { return ThingSchema().ObjectType(); }
inline Type LookupType() { return LookupSchema().ObjectType(); }
inline Type ProviderType() { return ProviderSchema().ObjectType(); }
inline Type SecretType() { return SecretSchema().ObjectType(); }

// Objects of the three types; attributes not named are null.
inline Value Thing(std::map<std::string, Value> attributes) {
  // Takes the map by value so that it can be moved on. Thing({}) is an object whose attributes are
  // all null, which is not the same as a null object, Value::Null(ThingType()).
  return framework::testing::MakeObject(ThingType(), std::move(attributes));
}
inline Value Lookup(std::map<std::string, Value> attributes) {
  return framework::testing::MakeObject(LookupType(), std::move(attributes));
}
inline Value Secret(std::map<std::string, Value> attributes) {
  return framework::testing::MakeObject(SecretType(), std::move(attributes));
}
// Does the same for the provider's own configuration, where token is the sole attribute.
inline Value ProviderConfig(std::map<std::string, Value> attributes) {
  return framework::testing::MakeObject(ProviderType(), std::move(attributes));
}

// A test_thing as a refresh finds it: every top-level scalar known.
inline Value StoredThing() {
  // size, settings and rules are not named and so are null. Null counts as known, so the object
  // holds no unknown value.
  return Thing({{"id", Value::String("t-1")},
                {"hostname", Value::String("a.example.com")},
                {"enabled", Value::Bool(true)},
                {"note", Value::String("n")},
                {"updated", Value::String("u")}});
}

// The type of one attribute of test_thing.
inline Type ThingAttributeType(std::string_view name) {
  // Held in a local so that the index and the attribute list come from the same object, which
  // lives until the result is copied out. The list holds pairs of name and type, hence second.
  const Type type = ThingType();
  return type.attributes().at(type.AttributeIndex(name)).second;
}
// Builds the nested object from the type test_thing declares for it, so it can be passed straight
// to Thing under "settings". A label of one character is well formed here but breaks the schema's
// minimum of 2.
inline Value Settings(Value label) {
  return framework::testing::MakeObject(ThingAttributeType("settings"),
                                        {{"label", std::move(label)}});
}
// rules is a list, so element() is needed to get from the list type to the object type of a single
// rule. Both values must be given; an omitted one is passed as a typed null.
inline Value Rule(Value port, Value proto) {
  return framework::testing::MakeObject(ThingAttributeType("rules").element(),
                                        {{"port", std::move(port)}, {"proto", std::move(proto)}});
}
// The element type is given explicitly because an empty vector has no element to take it from:
// Rules({}) is an empty list of rules, not a null one.
inline Value Rules(std::vector<Value> rules) {
  return Value::List(ThingAttributeType("rules").element(), std::move(rules));
}

// A resource that keeps no state of its own. Its operations go through Run, which records the call
// and then hands request and response to the matching behaviour in the Script. Since the Script is
// shared, the records outlast the instance that made them.
class ScriptedResource : public framework::Resource {
 public:
  explicit ScriptedResource(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  void Metadata(framework::Context, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override {
    // The provider's name is "test", which gives "test_thing"; ServerTest passes that name as a
    // literal, so the two must change together.
    resp.TypeName = req.ProviderTypeName + "_thing";
  }
  void Schema(framework::Context, framework::SchemaResponse& resp) override {
    resp.Schema = ThingSchema();
  }
  void Configure(framework::Context, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override {
    // Recorded before the behaviour runs, so the entry is there even when the script reports an
    // error. No entry is made in calls.
    script_->configuredWith.push_back(req.ProviderData);
    if (script_->configureInstance) script_->configureInstance(req, resp);
  }
  void ValidateConfig(framework::Context ctx, const framework::ValidateConfigRequest& req,
                      framework::ValidateConfigResponse& resp) override {
    // Recorded even without a script, so an operation that validates shows up in calls either way.
    Run(ctx, "ValidateConfig", script_->validate, req, resp);
  }
  void ModifyPlan(framework::Context ctx, const framework::resource::ModifyPlanRequest& req,
                  framework::resource::ModifyPlanResponse& resp) override {
    // The check is made here and not left to Run, since Run would record the call even with
    // nothing to do.
    if (script_->modifyPlan) Run(ctx, "ModifyPlan", script_->modifyPlan, req, resp);
  }
  void Create(framework::Context ctx, const framework::resource::CreateRequest& req,
              framework::resource::CreateResponse& resp) override {
    Run(ctx, "Create", script_->create, req, resp);
  }
  void Read(framework::Context ctx, const framework::resource::ReadRequest& req,
            framework::resource::ReadResponse& resp) override {
    Run(ctx, "Read", script_->read, req, resp);
  }
  void Update(framework::Context ctx, const framework::resource::UpdateRequest& req,
              framework::resource::UpdateResponse& resp) override {
    Run(ctx, "Update", script_->update, req, resp);
  }
  void Delete(framework::Context ctx, const framework::resource::DeleteRequest& req,
              framework::resource::DeleteResponse& resp) override {
    Run(ctx, "Delete", script_->remove, req, resp);
  }
  void ImportState(framework::Context ctx, const framework::resource::ImportStateRequest& req,
                   framework::resource::ImportStateResponse& resp) override {
    // Without a script the base class handles the import and nothing is recorded, so a test of the
    // default sees no "ImportState" in calls.
    if (!script_->importState) return Resource::ImportState(ctx, req, resp);
    Run(ctx, "ImportState", script_->importState, req, resp);
  }

 private:
  // A template because each operation has its own request, response and function type.
  template <typename F, typename Req, typename Resp>
  void Run(framework::Context ctx, const char* name, const F& behaviour, const Req& req,
           Resp& resp) {
    // Both records are made before the behaviour runs, so a script can already see its own call in
    // the list. The stop flag is the one at entry; a stop requested while the behaviour runs does
    // not show.
    script_->calls.emplace_back(name);
    script_->stopRequested.push_back(ctx.stop_requested());
    // Calling an empty std::function throws, so an unset behaviour is skipped and the response
    // stays as the server prepared it.
    if (behaviour) behaviour(req, resp);
  }

  std::shared_ptr<Script> script_;
};

// Resembles ScriptedResource but overrides no validation and ignores the Context, so its reads add
// nothing to stopRequested.
class ScriptedDataSource : public framework::DataSource {
 public:
  explicit ScriptedDataSource(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  void Metadata(framework::Context, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override {
    resp.TypeName = req.ProviderTypeName + "_lookup";
  }
  void Schema(framework::Context, framework::SchemaResponse& resp) override {
    resp.Schema = LookupSchema();
  }
  void Configure(framework::Context, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override {
    // Goes into the same list as the other types' entries, so a test that uses several of them
    // must count on their order.
    script_->configuredWith.push_back(req.ProviderData);
    if (script_->configureInstance) script_->configureInstance(req, resp);
  }
  void Read(framework::Context, const framework::datasource::ReadRequest& req,
            framework::datasource::ReadResponse& resp) override {
    script_->calls.emplace_back("ReadData");
    if (script_->readData) script_->readData(req, resp);
  }

 private:
  std::shared_ptr<Script> script_;
};

// Covers the open, renew and close cycle of test_secret. It records calls directly and leaves
// stopRequested alone; Renew and Close fall back to the base class when not scripted.
class ScriptedEphemeralResource : public framework::EphemeralResource {
 public:
  explicit ScriptedEphemeralResource(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  void Metadata(framework::Context, const framework::MetadataRequest& req,
                framework::MetadataResponse& resp) override {
    resp.TypeName = req.ProviderTypeName + "_secret";
  }
  void Schema(framework::Context, framework::SchemaResponse& resp) override {
    resp.Schema = SecretSchema();
  }
  void Configure(framework::Context, const framework::ConfigureRequest& req,
                 framework::ConfigureResponse& resp) override {
    script_->configuredWith.push_back(req.ProviderData);
    if (script_->configureInstance) script_->configureInstance(req, resp);
  }
  void ValidateConfig(framework::Context, const framework::ValidateConfigRequest& req,
                      framework::ValidateConfigResponse& resp) override {
    // Uses the same name and behaviour as the resource's validation, so calls alone does not tell
    // which of the two ran.
    script_->calls.emplace_back("ValidateConfig");
    if (script_->validate) script_->validate(req, resp);
  }
  void Open(framework::Context, const framework::ephemeral::OpenRequest& req,
            framework::ephemeral::OpenResponse& resp) override {
    script_->calls.emplace_back("Open");
    if (script_->open) script_->open(req, resp);
  }
  void Renew(framework::Context ctx, const framework::ephemeral::RenewRequest& req,
             framework::ephemeral::RenewResponse& resp) override {
    script_->calls.emplace_back("Renew");
    // The fallback comes after the recording, unlike in ScriptedResource::ImportState, so a test
    // can see the call even when the default handles it.
    if (!script_->renew) return EphemeralResource::Renew(ctx, req, resp);
    script_->renew(req, resp);
  }
  void Close(framework::Context ctx, const framework::ephemeral::CloseRequest& req,
             framework::ephemeral::CloseResponse& resp) override {
    script_->calls.emplace_back("Close");
    if (!script_->close) return EphemeralResource::Close(ctx, req, resp);
    script_->close(req, resp);
  }

 private:
  std::shared_ptr<Script> script_;
};

// The function repeat. Without a script Run leaves the response untouched, so no text is actually
// repeated unless a test supplies the behaviour.
class ScriptedFunction : public framework::Function {
 public:
  explicit ScriptedFunction(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  void Metadata(framework::Context, const framework::function::MetadataRequest&,
                framework::function::MetadataResponse& resp) override {
    // Function names take no provider prefix, so this is the full name callers use.
    resp.Name = "repeat";
  }
  void Definition(framework::Context, const framework::function::DefinitionRequest&,
                  framework::function::DefinitionResponse& resp) override {
    resp.Definition = RepeatDefinition();
  }
  void Run(framework::Context, const framework::function::RunRequest& req,
           framework::function::RunResponse& resp) override {
    script_->calls.emplace_back("Run");
    if (script_->run) script_->run(req, resp);
  }

 private:
  std::shared_ptr<Script> script_;
};

// Ties the scripted types together: each list it returns holds one factory, and the objects from
// all of them write to the same Script.
class ScriptedProvider : public framework::Provider {
 public:
  explicit ScriptedProvider(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  void Metadata(framework::Context, framework::provider::MetadataResponse& resp) override {
    // The prefix of the three type names; changing it breaks the literals in ServerTest and in the
    // schema tests.
    resp.TypeName = "test";
    resp.Version = "1.2.3";
  }
  void Schema(framework::Context, framework::SchemaResponse& resp) override {
    resp.Schema = ProviderSchema();
  }
  void Configure(framework::Context, const framework::provider::ConfigureRequest& req,
                 framework::provider::ConfigureResponse& resp) override {
    // The provider's own Configure is listed in calls, whereas that of the instances is not.
    script_->calls.emplace_back("ConfigureProvider");
    if (script_->configureProvider) script_->configureProvider(req, resp);
  }
  std::vector<framework::DataSourceFactory> DataSources(framework::Context) override {
    // A lambda cannot capture a member by name, and capturing this would tie the factory to the
    // provider's lifetime. The local copy gives the factory its own share of the Script, so it
    // stays usable after the provider is gone. The three methods below do the same.
    auto script = script_;
    return {[script] { return std::make_unique<ScriptedDataSource>(script); }};
  }
  std::vector<framework::ResourceFactory> Resources(framework::Context) override {
    auto script = script_;
    // Each call makes a new instance, so whatever must survive from one operation to the next
    // belongs in the Script.
    return {[script] { return std::make_unique<ScriptedResource>(script); }};
  }
  std::vector<framework::EphemeralResourceFactory> EphemeralResources(framework::Context) override {
    auto script = script_;
    return {[script] { return std::make_unique<ScriptedEphemeralResource>(script); }};
  }
  std::vector<framework::FunctionFactory> Functions(framework::Context) override {
    auto script = script_;
    return {[script] { return std::make_unique<ScriptedFunction>(script); }};
  }

 private:
  std::shared_ptr<Script> script_;
};

// A diagnostic in one comparable, printable line.
struct Diag {
  // Either "error" or "warning", as Diags writes it.
  std::string severity;
  std::string summary;
  std::string detail;
  std::string path;  // e.g. rules[1].port; empty when unbound

  // Compares all four fields, so a test that expects a Diag pins severity, wording and path
  // together.
  bool operator==(const Diag&) const = default;
  // An unbound error prints as error "Boom" / "it failed" @, with nothing after the sign.
  friend void PrintTo(const Diag& d, std::ostream* os) {
    *os << d.severity << " \"" << d.summary << "\" / \"" << d.detail << "\" @" << d.path;
  }
};

// Keeps the order of the diagnostics, so comparing the result with a list also checks the order in
// which they were reported.
inline std::vector<Diag> Diags(const framework::Diagnostics& diagnostics) {
  std::vector<Diag> out;
  for (const framework::Diagnostic& d : diagnostics) {
    // Whatever is not an error is written as a warning. The path is tested first because a
    // diagnostic need not be bound to an attribute.
    out.push_back({d.severity == framework::Severity::Error ? "error" : "warning", d.summary,
                   d.detail, d.path ? d.path->String() : ""});
  }
  return out;
}

// For tests that care about the summaries alone. Severity is lost, so a warning and an error with
// the same summary look alike; use Diags where that matters.
inline std::vector<std::string> Summaries(const framework::Diagnostics& diagnostics) {
  std::vector<std::string> out;
  for (const framework::Diagnostic& d : diagnostics) out.push_back(d.summary);
  return out;
}

// The lambda captures the pointer by value although the parameter is a reference, so the factory
// does not depend on the caller's variable.
inline framework::ProviderFactory ScriptedProviderFactory(const std::shared_ptr<Script>& script) {
  return [script] { return std::make_unique<ScriptedProvider>(script); };
}

// The framework server over the scripted provider, with one call per
// operation the tests use, on test_thing, test_lookup and test_secret.
class ServerTest : public ::testing::Test {
 protected:
  // Must be declared before server: members are initialised in order of declaration, and the
  // server's initialiser reads this pointer. GoogleTest builds a new fixture for each test, so
  // neither scripts nor records carry over.
  std::shared_ptr<Script> script = std::make_shared<Script>();
  framework::server::Server server{ScriptedProviderFactory(script)};

  // Nothing in the fixture calls this on its own. A test that needs a configured provider calls it
  // first and then finds "ConfigureProvider" in calls; the read tests leave it out and see just
  // "Read". By default token is null.
  framework::server::ConfigureProviderResponse ConfigureProvider(
      const Value& config = ProviderConfig({})) {
    return server.ConfigureProvider({"", config});
  }
  framework::server::PlanResourceChangeResponse PlanResourceChange(const Value& prior,
                                                                   const Value& proposed,
                                                                   const Value& config) {
    // The three values share one type, so the compiler does not notice a swap. In Terraform's
    // protocol a null prior state means create and a null proposed state means destroy.
    return server.PlanResourceChange({"test_thing", prior, proposed, config});
  }
  framework::server::ApplyResourceChangeResponse ApplyResourceChange(const Value& prior,
                                                                     const Value& planned,
                                                                     const Value& config) {
    // Takes the planned state where PlanResourceChange takes the proposed one; a test of the full
    // path passes on the state that planning returned.
    return server.ApplyResourceChange({"test_thing", prior, planned, config});
  }
  framework::server::ReadResourceResponse ReadResource(const Value& current) {
    // A null current state comes back as null without a call to the resource's Read.
    return server.ReadResource({"test_thing", current});
  }
  framework::server::ReadDataSourceResponse ReadDataSource(const Value& config) {
    return server.ReadDataSource({"test_lookup", config});
  }
  framework::server::ValidationResponse ValidateResourceConfig(const Value& config) {
    // Validates test_thing only; the data source and the ephemeral resource have no such helper
    // here.
    return server.ValidateResourceConfig({"test_thing", config});
  }
  framework::server::ImportResourceStateResponse ImportResourceState(const std::string& id) {
    // Takes just the id, as an import starts without any state. What becomes of it depends on
    // importState, or on the base class when that is unset.
    return server.ImportResourceState({"test_thing", id});
  }
  framework::server::OpenEphemeralResourceResponse OpenEphemeralResource(const Value& config) {
    // Opens test_secret only; renewing and closing have no helper, so a test calls the server
    // itself for those.
    return server.OpenEphemeralResource({"test_secret", config});
  }
};

}  // namespace framework_test
