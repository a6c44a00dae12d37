/*
 * Checks the conversion between dynamically typed objects and plain C++ structs, in both
 * directions. A struct names its attributes in kFields; ReadModel fills a struct from an object,
 * and ModelValue builds an object of a given type from a struct. Both compare the struct with the
 * object's type and report each mismatch with its attribute path. Data wraps one object and offers
 * the same conversions on it, plus the reading of a single string. The structs and the type
 * functions below describe the same shape twice, so a change to one needs the same change to the
 * other.
 */
#include "framework/values/model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/data.h"
#include "tests/unit/values/typed_value_printer.h"
#include "tests/unit/values/value_builders.h"

namespace framework {
namespace {

using testing::MakeObject;

// Used as the element of a list. As kFields is static, the struct stays an aggregate and can be
// built as Rule{port, proto}, so the order of the members matters to the tests.
struct Rule {
  Int64Value Port;
  StringValue Proto;
  // Each entry ties an attribute name to a member. The names, not the C++ member names, are what
  // must match the object type.
  static constexpr auto kFields =
      std::make_tuple(Bind("port", &Rule::Port), Bind("proto", &Rule::Proto));
};

struct Options {
  StringValue Label;
  static constexpr auto kFields = std::make_tuple(Bind("label", &Options::Label));
};

// Has one field of each supported form: three scalars, an untyped Value, a nested object and a
// list of objects. ObjectValue and ListValue can themselves be null or unknown, which lets this
// struct hold any object of ThingType.
struct Thing {
  StringValue Name;
  Int64Value Size;
  BoolValue Enabled;
  // A plain Value does not fix a type in the struct, so whether it fits the attribute depends on
  // what it holds.
  Value Extra;
  ObjectValue<Options> Settings;
  ListValue<Rule> Rules;
  static constexpr auto kFields =
      std::make_tuple(Bind("name", &Thing::Name), Bind("size", &Thing::Size),
                      Bind("enabled", &Thing::Enabled), Bind("extra", &Thing::Extra),
                      Bind("settings", &Thing::Settings), Bind("rules", &Thing::Rules));
};

// The same shape with the nested values always known.
struct KnownThing {
  StringValue Name;
  Int64Value Size;
  BoolValue Enabled;
  Value Extra;
  // A plain struct or vector has no way to say null or unknown, so reading such a value into it
  // has to fail.
  Options Settings;
  std::vector<Rule> Rules;
  static constexpr auto kFields =
      std::make_tuple(Bind("name", &KnownThing::Name), Bind("size", &KnownThing::Size),
                      Bind("enabled", &KnownThing::Enabled), Bind("extra", &KnownThing::Extra),
                      Bind("settings", &KnownThing::Settings), Bind("rules", &KnownThing::Rules));
};

Type RuleType() { return Type::Object({{"port", Type::Number()}, {"proto", Type::String()}}); }
Type OptionsType() { return Type::Object({{"label", Type::String()}}); }
Type ExtraType() { return Type::Object({{"note", Type::String()}}); }
// The nested types are parameters so that a test can bend one of them, for example drop "port"
// from the rule, and keep the rest of the shape.
Type ThingType(Type options = OptionsType(), Type rule = RuleType()) {
  return Type::Object({{"name", Type::String()},
                       {"size", Type::Number()},
                       {"enabled", Type::Bool()},
                       {"extra", ExtraType()},
                       {"settings", std::move(options)},
                       {"rules", Type::List(std::move(rule))}});
}

// `object` with the attribute `name` given `type`, or dropped for nullopt.
Type Reshaped(const Type& object, const std::string& name, std::optional<Type> type) {
  Type::Attributes attributes;
  for (const auto& [attribute, attributeType] : object.attributes()) {
    // The old entry is left out before the new one is appended, so replacing gives no duplicate.
    // With "name" and Bool the attribute changes type, with the unused name "colour" it is added,
    // and with nullopt it is just dropped.
    if (attribute != name) attributes.emplace_back(attribute, attributeType);
  }
  if (type) attributes.emplace_back(name, *type);
  return Type::Object(std::move(attributes));
}

// Takes values and not numbers or strings, so that a test can pass a null or unknown port or
// proto.
Value RuleValue(Value port, Value proto) {
  return MakeObject(RuleType(), {{"port", std::move(port)}, {"proto", std::move(proto)}});
}
Value OptionsValue(Value label) { return MakeObject(OptionsType(), {{"label", std::move(label)}}); }
// The element type is given apart from the elements, so an empty list still has the right type.
Value Rules(std::vector<Value> rules) { return Value::List(RuleType(), std::move(rules)); }

// The attribute paths of `diags`, each checked to be a conversion error.
std::vector<std::string> ErrorPaths(const Diagnostics& diags) {
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A
  // diagnostic without a path still adds an entry, so the number of errors is not hidden.
  std::vector<std::string> paths;
  for (const Diagnostic& d : diags) {
    EXPECT_EQ(d.severity, Severity::Error);
    EXPECT_EQ(d.summary, "Value Conversion Error");
    paths.push_back(d.path ? d.path->String() : "<none>");
  }
  return paths;
}

// Each object is read into a Thing and written back with the same type, and must come out equal.
// Attributes left out of MakeObject are null, so false, an empty list and an object of nulls each
// have to stay distinct from null.
TEST(Model, RoundTripKeepsNullUnknownAndKnownValuesAtEveryLevel) {
  const std::vector<std::pair<std::string, Value>> objects = {
      {"known everywhere",
       MakeObject(ThingType(), {{"name", Value::String("")},
                                {"size", Value::Number(-7)},
                                {"enabled", Value::Bool(false)},
                                {"extra", MakeObject(ExtraType(), {{"note", Value::String("x")}})},
                                {"settings", OptionsValue(Value::String("blue"))},
                                {"rules", Rules({RuleValue(Value::Number(80), Value::String("tcp")),
                                                 RuleValue(Value::Null(Type::Number()),
                                                           Value::Unknown(Type::String()))})}})},
      {"unknown everywhere",
       MakeObject(ThingType(), {{"name", Value::Unknown(Type::String())},
                                {"size", Value::Unknown(Type::Number())},
                                {"enabled", Value::Unknown(Type::Bool())},
                                {"extra", Value::Unknown(ExtraType())},
                                {"settings", Value::Unknown(OptionsType())},
                                {"rules", Value::Unknown(Type::List(RuleType()))}})},
      {"null everywhere", MakeObject(ThingType(), {})},
      {"nested objects holding nulls",
       MakeObject(ThingType(),
                  {{"settings", OptionsValue(Value::Null(Type::String()))}, {"rules", Rules({})}})},
  };
  for (const auto& [name, object] : objects) {
    SCOPED_TRACE(name);
    Diagnostics diags;
    std::optional<Thing> model = ReadModel<Thing>(object, diags);
    ASSERT_TRUE(model.has_value());
    // ModelValue returns an optional. An empty one compares unequal to the object, so a failed
    // write shows as a failed check and is not dereferenced.
    EXPECT_EQ(ModelValue(*model, ThingType(), diags), object);
    EXPECT_TRUE(diags.empty());
  }
}

// A round trip would also pass if reading and writing were wrong in matching ways, so this test
// looks at the fields in between. "enabled" and "extra" are left out of the object and must read
// as null.
TEST(Model, ReadsFieldsAsTheirTypedValues) {
  Diagnostics diags;
  std::optional<Thing> model = ReadModel<Thing>(
      MakeObject(ThingType(),
                 {{"name", Value::String("n")},
                  {"size", Value::Unknown(Type::Number())},
                  {"settings", Value::Unknown(OptionsType())},
                  {"rules", Rules({RuleValue(Value::Number(22), Value::Null(Type::String()))})}}),
      diags);
  ASSERT_TRUE(model.has_value());
  EXPECT_TRUE(diags.empty());
  EXPECT_EQ(model->Name, StringValue::Of("n"));
  EXPECT_EQ(model->Size, Int64Value::Unknown());
  EXPECT_EQ(model->Enabled, BoolValue::Null());
  EXPECT_TRUE(model->Extra.IsNull());
  EXPECT_TRUE(model->Settings.IsUnknown());
  // The list has to be known before Get is used on it, and must have one element before that
  // element is read.
  ASSERT_TRUE(model->Rules.IsKnown());
  ASSERT_EQ(model->Rules.Get().size(), 1u);
  EXPECT_EQ(model->Rules.Get()[0].Port, Int64Value::Of(22));
  EXPECT_EQ(model->Rules.Get()[0].Proto, StringValue::Null());

  // A null whole object (a resource's prior state while it is created).
  std::optional<Thing> none = ReadModel<Thing>(Value::Null(ThingType()), diags);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(diags.empty());
  EXPECT_EQ(none->Name, StringValue::Null());
  EXPECT_TRUE(none->Settings.IsNull());
  EXPECT_TRUE(none->Rules.IsNull());
}

// Starts with a known object that must survive the round trip, then goes through the values that
// the plain nested fields cannot represent.
TEST(Model, AlwaysKnownNestedFieldsRoundTripAndRefuseNullOrUnknown) {
  const Value known = MakeObject(
      ThingType(), {{"settings", OptionsValue(Value::String("x"))},
                    {"rules", Rules({RuleValue(Value::Number(1), Value::String("udp"))})}});
  Diagnostics diags;
  std::optional<KnownThing> model = ReadModel<KnownThing>(known, diags);
  ASSERT_TRUE(model.has_value());
  EXPECT_EQ(model->Settings.Label, StringValue::Of("x"));
  ASSERT_EQ(model->Rules.size(), 1u);
  EXPECT_EQ(ModelValue(*model, ThingType(), diags), known);
  EXPECT_TRUE(diags.empty());

  // Read as empty, a null or unknown list would be written back as a known
  // empty list; a null object as an object of nulls.
  struct Case {
    std::string name;
    Value object;
    std::vector<std::string> paths;
  };
  // Paths name the field, or the element when the list itself is known. In the last case element 0
  // is fine, so the errors are at "rules[1]" and "rules[2]"; both appear, so reading goes on after
  // the first error. The null label inside "settings" is accepted, because the object around it is
  // known and Label can be null.
  const std::vector<Case> cases = {
      {"null object and list", MakeObject(ThingType(), {}), {"settings", "rules"}},
      {"unknown object and list",
       MakeObject(ThingType(), {{"settings", Value::Unknown(OptionsType())},
                                {"rules", Value::Unknown(Type::List(RuleType()))}}),
       {"settings", "rules"}},
      {"null and unknown elements",
       MakeObject(ThingType(),
                  {{"settings", OptionsValue(Value::Null(Type::String()))},
                   {"rules", Rules({RuleValue(Value::Number(1), Value::String("a")),
                                    Value::Null(RuleType()), Value::Unknown(RuleType())})}}),
       {"rules[1]", "rules[2]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so the errors of one case do not show up in the paths of the next.
    Diagnostics refused;
    EXPECT_FALSE(ReadModel<KnownThing>(c.object, refused).has_value());
    EXPECT_EQ(ErrorPaths(refused), c.paths);
  }
}

// A model and its object type must agree both ways at every level,
// whichever way a value crosses, and whatever the value holds.
TEST(Model, AMismatchEitherWayAtAnyLevelIsAnError) {
  struct Case {
    std::string name;
    Type type;
    std::vector<std::string> paths;
  };
  const Type thing = ThingType();
  // Paths into a list have no index here, as in "rules.port": the fault lies in the element type
  // and not in one element. In the last case "settings" lacks "label" and has an extra "colour",
  // and the field without an attribute is reported before the attribute without a field.
  const std::vector<Case> cases = {
      {"attribute without a field", Reshaped(thing, "colour", Type::String()), {"colour"}},
      {"field without an attribute", Reshaped(thing, "enabled", std::nullopt), {"enabled"}},
      {"field of another kind", Reshaped(thing, "name", Type::Bool()), {"name"}},
      {"nested attribute without a field",
       ThingType(Reshaped(OptionsType(), "colour", Type::String())),
       {"settings.colour"}},
      {"nested field without an attribute", ThingType(Type::Object({})), {"settings.label"}},
      {"nested object as a list",
       Reshaped(thing, "settings", Type::List(OptionsType())),
       {"settings"}},
      {"element attribute without a field",
       ThingType(OptionsType(), Reshaped(RuleType(), "weight", Type::Number())),
       {"rules.weight"}},
      {"element field without an attribute",
       ThingType(OptionsType(), Reshaped(RuleType(), "port", std::nullopt)),
       {"rules.port"}},
      {"element field of another kind",
       ThingType(OptionsType(), Reshaped(RuleType(), "port", Type::String())),
       {"rules.port"}},
      {"list as a string", Reshaped(thing, "rules", Type::String()), {"rules"}},
      {"one of each",
       ThingType(Type::Object({{"colour", Type::String()}})),
       {"settings.label", "settings.colour"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // None of the three objects holds data that could fail to convert, so the errors must come
    // from comparing types. A mismatch is thus found even while a value is still null or unknown.
    for (const Value& object :
         {Value::Null(c.type), Value::Unknown(c.type), MakeObject(c.type, {})}) {
      Diagnostics read;
      EXPECT_FALSE(ReadModel<Thing>(object, read).has_value());
      EXPECT_EQ(ErrorPaths(read), c.paths);
    }
    Diagnostics written;
    // Writing an empty model has to report the same paths as reading, or a mismatch could be
    // noticed in one direction alone.
    EXPECT_FALSE(ModelValue(Thing{}, c.type, written).has_value());
    EXPECT_EQ(ErrorPaths(written), c.paths);
  }

  Diagnostics notAnObject;
  // The value is not an object, so no attribute can be named. The error carries the path passed by
  // the caller, which tells where the value sits in a larger one.
  EXPECT_FALSE(ReadModel<Thing>(Value::String("x"), notAnObject, Path::Root("thing")).has_value());
  EXPECT_EQ(ErrorPaths(notAnObject), std::vector<std::string>{"thing"});
}

TEST(Model, ValueFieldsTakeTheAttributesTypeWhenUnsetAndMustMatchItWhenKnown) {
  // Writing a field that was not set must give a null of the attribute's own type, as the default
  // Value cannot know that type.
  Thing model;  // Extra left as a default Value
  Diagnostics diags;
  EXPECT_EQ(*ModelValue(model, ThingType(), diags)->Attribute("extra"), Value::Null(ExtraType()));
  // An unknown has no content that could conflict, so it is rewritten as an unknown of the
  // attribute's type instead of being refused as a string.
  model.Extra = Value::Unknown(Type::String());
  EXPECT_EQ(*ModelValue(model, ThingType(), diags)->Attribute("extra"),
            Value::Unknown(ExtraType()));
  EXPECT_TRUE(diags.empty());

  model.Extra = Value::String("not an object");
  // Two default rules are added to show that they convert without an error: the wrongly typed
  // Extra is the one path reported.
  model.Rules = ListValue<Rule>::Of({Rule{}, Rule{}});
  EXPECT_FALSE(ModelValue(model, ThingType(), diags).has_value());
  EXPECT_EQ(ErrorPaths(diags), std::vector<std::string>{"extra"});
}

// The text comes back exactly as stored, with its spaces and capital letter, so a caller that
// wants a normal form has to make it. A null object gives a null string and no error.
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
    // Starts with a value that none of the cases expects, so a call that leaves the output
    // untouched fails the comparison.
    StringValue out = StringValue::Of("stale");
    EXPECT_TRUE(Data(c.object).GetAttribute(Path::Root("hostname"), out).empty());
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Data, GetAttributeRefusesWhatIsNotATopLevelString) {
  const Type type = Type::Object({{"hostname", Type::String()}, {"count", Type::Number()}});
  const Data data(MakeObject(type, {{"count", Value::Number(3)}}));
  // The three paths lead to a number, to an attribute the type lacks, and to a step below a
  // string. Each gives one error that carries the path as it was asked for.
  for (const Path& path :
       {Path::Root("count"), Path::Root("missing"), Path::Root("hostname").AtIndex(0)}) {
    SCOPED_TRACE(path.String());
    StringValue out = StringValue::Of("stale");
    Diagnostics diags = data.GetAttribute(path, out);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].severity, Severity::Error);
    EXPECT_EQ(diags[0].path, path);
    // On failure the output is overwritten with null. This differs from Get, which leaves the
    // model as it was.
    EXPECT_EQ(out, StringValue::Null());
  }
}

TEST(Data, GetReadsTheWholeObjectIntoAModel) {
  Thing model;
  EXPECT_TRUE(Data(MakeObject(ThingType(), {{"name", Value::String("n")}})).Get(model).empty());
  EXPECT_EQ(model.Name, StringValue::Of("n"));

  // The object's type lacks "size", and its "name" is null. If fields were copied into the model
  // before the whole read had succeeded, "kept" would be replaced by null.
  model.Name = StringValue::Of("kept");
  const Data mismatched(MakeObject(Reshaped(ThingType(), "size", std::nullopt), {}));
  EXPECT_EQ(ErrorPaths(mismatched.Get(model)), std::vector<std::string>{"size"});
  EXPECT_EQ(model.Name, StringValue::Of("kept")) << "a failed read leaves the model alone";
}

TEST(Data, SetWritesTheModelOverTheWholeObject) {
  // The object is null but still carries its type, and Set needs that type to build the new object
  // from the model.
  Data state(Value::Null(ThingType()));
  Thing model;
  model.Name = StringValue::Of("n");
  model.Rules = ListValue<Rule>::Of({Rule{Int64Value::Of(1), StringValue::Of("udp")}});
  EXPECT_TRUE(state.Set(model).empty());
  EXPECT_EQ(state.Raw(),
            MakeObject(ThingType(),
                       {{"name", Value::String("n")},
                        {"rules", Rules({RuleValue(Value::Number(1), Value::String("udp"))})}}));
  // Removal leaves a null of the same type, the same value the test began with, and not a Data
  // without a type.
  state.RemoveResource();
  EXPECT_EQ(state.Raw(), Value::Null(ThingType()));

  // Thing has no field for "colour", so the write is refused as a whole even though the other
  // attributes match.
  Data other(Value::Null(Reshaped(ThingType(), "colour", Type::String())));
  EXPECT_EQ(ErrorPaths(other.Set(model)), std::vector<std::string>{"colour"});
  EXPECT_TRUE(other.Raw().IsNull()) << "a failed write leaves the object alone";
}

}  // namespace
}  // namespace framework
