#include "framework/values/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data.h"
#include "tests/unit/values/typed_value_printer.h"
#include "tests/unit/values/value_builders.h"

namespace framework {
namespace {

using testing::MakeObject;

struct Rule {
  Int64Value Port;
  StringValue Proto;
  static constexpr auto kFields =
      std::make_tuple(Bind("port", &Rule::Port), Bind("proto", &Rule::Proto));
};

struct Thing {
  StringValue Name;
  Int64Value Size;
  BoolValue Enabled;
  Value Extra;
  std::vector<Rule> Rules;
  static constexpr auto kFields =
      std::make_tuple(Bind("name", &Thing::Name), Bind("size", &Thing::Size),
                      Bind("enabled", &Thing::Enabled), Bind("extra", &Thing::Extra),
                      Bind("rules", &Thing::Rules));
};

Type RuleType() { return Type::Object({{"port", Type::Number()}, {"proto", Type::String()}}); }
Type ExtraType() { return Type::Object({{"label", Type::String()}}); }
Type ThingType() {
  return Type::Object({{"name", Type::String()},
                       {"size", Type::Number()},
                       {"enabled", Type::Bool()},
                       {"extra", ExtraType()},
                       {"rules", Type::List(RuleType())},
                       {"unbound", Type::String()}});
}

Value RuleValue(Value port, Value proto) {
  return MakeObject(RuleType(), {{"port", std::move(port)}, {"proto", std::move(proto)}});
}

TEST(Model, RoundTripKeepsNullUnknownAndKnownValuesAndNestedLists) {
  const std::vector<Value> objects = {
      MakeObject(ThingType(),
                 {{"name", Value::String("")},
                  {"size", Value::Number(-7)},
                  {"enabled", Value::Bool(false)},
                  {"extra", MakeObject(ExtraType(), {{"label", Value::String("x")}})},
                  {"rules", Value::List(RuleType(), {RuleValue(Value::Number(80), Value::String("tcp")),
                                                     RuleValue(Value::Null(Type::Number()),
                                                               Value::Unknown(Type::String()))})}}),
      MakeObject(ThingType(),
                 {{"name", Value::Unknown(Type::String())},
                  {"size", Value::Unknown(Type::Number())},
                  {"enabled", Value::Unknown(Type::Bool())},
                  {"extra", Value::Unknown(ExtraType())},
                  {"rules", Value::List(RuleType(), {})}}),
      MakeObject(ThingType(), {{"rules", Value::List(RuleType(), {})}}),
  };
  for (const Value& object : objects) {
    Thing model;
    EXPECT_TRUE(ReadModel(object, model).empty());
    EXPECT_EQ(ModelValue(model, ThingType()), object);
  }
}

TEST(Model, ReadsFieldsAsTheirTypedValues) {
  Thing model;
  ASSERT_TRUE(ReadModel(MakeObject(ThingType(),
                                   {{"name", Value::String("n")},
                                    {"size", Value::Unknown(Type::Number())},
                                    {"rules", Value::List(RuleType(),
                                                          {RuleValue(Value::Number(22),
                                                                     Value::Null(Type::String()))})}}),
                        model)
                  .empty());
  EXPECT_EQ(model.Name, StringValue::Of("n"));
  EXPECT_EQ(model.Size, Int64Value::Unknown());
  EXPECT_EQ(model.Enabled, BoolValue::Null());
  EXPECT_TRUE(model.Extra.IsNull());
  ASSERT_EQ(model.Rules.size(), 1u);
  EXPECT_EQ(model.Rules[0].Port, Int64Value::Of(22));
  EXPECT_EQ(model.Rules[0].Proto, StringValue::Null());
}

TEST(Model, ReportsMissingAttributesAndTypeMismatchesByPath) {
  const Type wrongRule = Type::Object({{"port", Type::String()}, {"proto", Type::String()}});
  const Type wrong = Type::Object({{"name", Type::Number()},
                                   {"size", Type::Number()},
                                   {"enabled", Type::Bool()},
                                   {"extra", ExtraType()},
                                   {"rules", Type::List(wrongRule)}});
  Thing model;
  Diagnostics diags = ReadModel(
      MakeObject(wrong, {{"name", Value::Number(1)},
                         {"rules", Value::List(wrongRule, {MakeObject(wrongRule,
                                                                      {{"port", Value::String("80")}})})}}),
      model);
  std::vector<std::string> paths;
  for (const Diagnostic& d : diags) {
    EXPECT_EQ(d.severity, Severity::Error);
    EXPECT_EQ(d.summary, "Value Conversion Error");
    paths.push_back(d.path ? d.path->String() : "");
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"name", "rules[0].port"}));

  Diagnostics missing = ReadModel(MakeObject(Type::Object({{"name", Type::String()}}), {}), model);
  std::vector<std::string> missingPaths;
  for (const Diagnostic& d : missing) missingPaths.push_back(d.path->String());
  EXPECT_EQ(missingPaths, (std::vector<std::string>{"size", "enabled", "extra", "rules"}));
}

// A vector cannot say null or unknown; reading such a list as empty would
// write it back as a known empty list.
TEST(Model, RefusesANullOrUnknownListForAListOfModels) {
  for (const Value& rules : {Value::Null(Type::List(RuleType())), Value::Unknown(Type::List(RuleType()))}) {
    Thing model;
    model.Rules = {Rule{}};
    Diagnostics diags = ReadModel(MakeObject(ThingType(), {{"rules", rules}}), model);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].summary, "Value Conversion Error");
    EXPECT_EQ(diags[0].path, Path::Root("rules"));
    EXPECT_TRUE(model.Rules.empty());
  }
}

TEST(Model, UnsetValueFieldsAreNullOfTheirAttributesType) {
  Thing model;  // Extra left as a default Value
  model.Rules = {};
  const Value object = ModelValue(model, ThingType());
  EXPECT_EQ(*object.Attribute("extra"), Value::Null(ExtraType()));
  model.Extra = Value::Unknown(Type::String());
  EXPECT_EQ(*ModelValue(model, ThingType()).Attribute("extra"), Value::Unknown(ExtraType()));
}

TEST(Data, GetAttributeReadsOneTopLevelString) {
  const Type type = Type::Object({{"hostname", Type::String()}, {"count", Type::Number()}});
  struct Case {
    std::string name;
    Value object;
    StringValue expected;
  };
  const std::vector<Case> cases = {
      {"known", MakeObject(type, {{"hostname", Value::String(" A.example.com ")}}),
       StringValue::Of(" A.example.com ")},
      {"empty", MakeObject(type, {{"hostname", Value::String("")}}), StringValue::Of("")},
      {"null", MakeObject(type, {}), StringValue::Null()},
      {"unknown", MakeObject(type, {{"hostname", Value::Unknown(Type::String())}}),
       StringValue::Unknown()},
      {"whole object null", Value::Null(type), StringValue::Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringValue out = StringValue::Of("stale");
    EXPECT_TRUE(Data(c.object).GetAttribute(Path::Root("hostname"), out).empty());
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Data, GetAttributeRefusesWhatIsNotATopLevelString) {
  const Type type = Type::Object({{"hostname", Type::String()}, {"count", Type::Number()}});
  const Data data(MakeObject(type, {{"count", Value::Number(3)}}));
  for (const Path& path :
       {Path::Root("count"), Path::Root("missing"), Path::Root("hostname").AtIndex(0)}) {
    SCOPED_TRACE(path.String());
    StringValue out = StringValue::Of("stale");
    Diagnostics diags = data.GetAttribute(path, out);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].severity, Severity::Error);
    EXPECT_EQ(diags[0].path, path);
    EXPECT_EQ(out, StringValue::Null());
  }
}

TEST(Data, SetWritesTheModelOverTheWholeObject) {
  Data state(Value::Null(ThingType()));
  Thing model;
  model.Name = StringValue::Of("n");
  model.Rules = {Rule{Int64Value::Of(1), StringValue::Of("udp")}};
  EXPECT_TRUE(state.Set(model).empty());
  EXPECT_EQ(state.Raw(),
            MakeObject(ThingType(), {{"name", Value::String("n")},
                                     {"rules", Value::List(RuleType(),
                                                           {RuleValue(Value::Number(1),
                                                                      Value::String("udp"))})}}));
  state.RemoveResource();
  EXPECT_EQ(state.Raw(), Value::Null(ThingType()));
}

}  // namespace
}  // namespace framework
