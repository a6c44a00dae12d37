// provider::ruvo::record_id and provider::ruvo::parse_record_id: the
// record ID's text and its two numbers, with import's rules and texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/function.h"
#include "internal/provider/functions/function_parse_record_id.h"
#include "internal/provider/functions/function_record_id.h"

namespace ruvo::provider {
namespace {

using framework::Type;
using framework::Value;
using framework::function::FuncError;

// Runs one call of the function `factory` makes with `arguments`.
framework::function::RunResponse Call(const framework::FunctionFactory& factory,
                                      std::vector<Value> arguments) {
  auto function = factory();
  framework::function::DefinitionResponse definition;
  function->Definition({}, {}, definition);
  framework::function::RunResponse resp{
      .Result = framework::function::ResultData(definition.Definition.returnType)};
  function->Run({}, {framework::function::ArgumentsData(std::move(arguments))}, resp);
  return resp;
}

Value Parts(int64_t domainID, int64_t recordID) {
  return Value::Object(Type::Object({{"domain_id", Type::Number()}, {"record_id", Type::Number()}}),
                       {Value::Number(domainID), Value::Number(recordID)});
}

TEST(RecordIDFunction, JoinsTwoPositiveNumbersOrBlamesTheFirstBadOne) {
  struct Case {
    int64_t domainID;
    int64_t recordID;
    std::optional<std::string> id;  // nullopt: `error`
    FuncError error;
  };
  const std::vector<Case> cases = {
      {101, 5001, "101/5001", {}},
      {1, 9223372036854775807, "1/9223372036854775807", {}},
      {0, 5, std::nullopt, {"invalid domain_id in ID \"0/5\"", 0}},
      {-1, 5, std::nullopt, {"invalid domain_id in ID \"-1/5\"", 0}},
      {12, 0, std::nullopt, {"invalid record_id in ID \"12/0\"", 1}},
      {12, -5, std::nullopt, {"invalid record_id in ID \"12/-5\"", 1}},
      {0, 0, std::nullopt, {"invalid domain_id in ID \"0/0\"", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.domainID) + ", " + std::to_string(c.recordID));
    const auto resp =
        Call(NewRecordIDFunction, {Value::Number(c.domainID), Value::Number(c.recordID)});
    if (c.id) {
      EXPECT_FALSE(resp.Error);
      EXPECT_EQ(resp.Result.Raw(), Value::String(*c.id));
    } else {
      EXPECT_EQ(resp.Error, c.error);
      EXPECT_FALSE(resp.Result.Raw());
    }
  }
}

TEST(ParseRecordIDFunction, TakesWhatImportTakesAndRefusesTheRestInItsWords) {
  struct Case {
    std::string id;
    std::optional<Value> parts;  // nullopt: `error`
    std::string error;
  };
  const std::vector<Case> cases = {
      {"101/5001", Parts(101, 5001), ""},
      {" 012/+345\n", Parts(12, 345), ""},
      {"", std::nullopt, "expected import ID in domain_id/record_id format"},
      {"12", std::nullopt, "expected import ID in domain_id/record_id format"},
      {"12/345/", std::nullopt, "expected import ID in domain_id/record_id format"},
      {"/345", std::nullopt, "invalid domain_id in ID \"/345\""},
      {"12 /345", std::nullopt, "invalid domain_id in ID \"12 /345\""},
      {"99999999999999999999/1", std::nullopt,
       "invalid domain_id in ID \"99999999999999999999/1\""},
      {" 12/x ", std::nullopt, "invalid record_id in ID \" 12/x \""},
      {"x/0", std::nullopt, "invalid domain_id in ID \"x/0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.id + "\"");
    const auto resp = Call(NewParseRecordIDFunction, {Value::String(c.id)});
    if (c.parts) {
      EXPECT_FALSE(resp.Error);
      EXPECT_EQ(resp.Result.Raw(), *c.parts);
    } else {
      EXPECT_EQ(resp.Error, (FuncError{c.error, 0}));
      EXPECT_FALSE(resp.Result.Raw());
    }
  }
}

TEST(RecordIDFunctions, ParsingWhatRecordIDMadeGivesBackItsNumbers) {
  for (const auto& [domainID, recordID] :
       std::vector<std::pair<int64_t, int64_t>>{{1, 1}, {101, 5001}, {7, 9223372036854775807}}) {
    const auto made = Call(NewRecordIDFunction, {Value::Number(domainID), Value::Number(recordID)});
    ASSERT_TRUE(made.Result.Raw());
    const auto parsed = Call(NewParseRecordIDFunction, {*made.Result.Raw()});
    EXPECT_EQ(parsed.Result.Raw(), Parts(domainID, recordID));
  }
}

TEST(RecordIDFunctions, DeclareTheirNamesParametersAndReturnTypes) {
  struct Case {
    framework::FunctionFactory factory;
    std::string name;
    std::vector<std::pair<std::string, Type>> parameters;
    Type returnType;
  };
  const std::vector<Case> cases = {
      {NewRecordIDFunction,
       "record_id",
       {{"domain_id", Type::Number()}, {"record_id", Type::Number()}},
       Type::String()},
      {NewParseRecordIDFunction,
       "parse_record_id",
       {{"id", Type::String()}},
       Type::Object({{"domain_id", Type::Number()}, {"record_id", Type::Number()}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto function = c.factory();
    framework::function::MetadataResponse meta;
    function->Metadata({}, {}, meta);
    EXPECT_EQ(meta.Name, c.name);
    framework::function::DefinitionResponse resp;
    function->Definition({}, {}, resp);
    EXPECT_TRUE(resp.Diagnostics.empty());
    EXPECT_FALSE(resp.Definition.summary.empty());
    EXPECT_FALSE(resp.Definition.description.empty());
    std::vector<std::pair<std::string, Type>> parameters;
    for (const auto& p : resp.Definition.parameters) {
      parameters.emplace_back(p.name, p.type);
      EXPECT_FALSE(p.allowNullValue);
      EXPECT_FALSE(p.allowUnknownValues);
    }
    EXPECT_EQ(parameters, c.parameters);
    EXPECT_EQ(resp.Definition.returnType, c.returnType);
  }
}

}  // namespace
}  // namespace ruvo::provider
