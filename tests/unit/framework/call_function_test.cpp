// Provider functions through the framework server: typed arguments in, a
// result or a function error out.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

using framework::function::FuncError;
using framework::function::NewArgumentFuncError;
using RunFn =
    std::function<void(const framework::function::RunRequest&, framework::function::RunResponse&)>;

// repeat as it is meant to work: a negative count is the second argument's fault.
void Repeat(const framework::function::RunRequest& req, framework::function::RunResponse& resp) {
  framework::StringValue text;
  framework::Int64Value times;
  // Fills the fields in argument order, text from index 0 and times from index 1. The returned
  // error is empty on success, so it can be assigned and tested directly.
  resp.Error = req.Arguments.Get(text, times);
  if (resp.Error) return;
  if (times.Get() < 0) {
    // Argument indexes start at 0, so 1 points at times. Returning here leaves the result unset,
    // as a failed call requires.
    resp.Error = NewArgumentFuncError(1, "times must not be negative");
    return;
  }
  std::string repeated;
  for (int64_t i = 0; i < times.Get(); ++i) repeated += text.Get();
  // A count of 0 skips the loop and sets an empty string. That is still a result, unlike leaving
  // it unset, which the server reports as an error.
  resp.Error = resp.Result.Set(framework::StringValue::Of(repeated));
}

std::vector<Value> Args(std::string text, int64_t times) {
  return {Value::String(std::move(text)), Value::Number(times)};
}

TEST_F(ServerTest, AFunctionReadsItsArgumentsAndReturnsItsResult) {
  script->run = Repeat;
  const auto resp = server.CallFunction({"repeat", Args("ab", 3)});
  EXPECT_FALSE(resp.error);
  EXPECT_EQ(resp.result, Value::String("ababab"));
  EXPECT_EQ(server.CallFunction({"repeat", Args("ab", 0)}).result, Value::String(""));
}

TEST_F(ServerTest, AFailedCallHasAFunctionErrorAndNoResult) {
  struct Case {
    std::string name;
    std::string function;
    std::vector<Value> arguments;
    RunFn run;
    // The message, then the index of the argument at fault, or nullopt when the failure belongs to
    // no single argument, such as an unknown function name or a wrong argument count.
    FuncError error;
  };
  const std::vector<Case> cases = {
      {"the function's own error",
       "repeat",
       Args("ab", -1),
       Repeat,
       {"times must not be negative", 1}},
      {"no such function",
       "reverse",
       Args("ab", 1),
       Repeat,
       {"This provider has no function named reverse.", std::nullopt}},
      {"too few arguments",
       "repeat",
       {Value::String("ab")},
       Repeat,
       {"The function repeat takes 2 arguments, not 1.", std::nullopt}},
      {"neither result nor error",
       "repeat",
       Args("ab", 1),
       [](const auto&, auto&) {},
       {"The function repeat returned neither a result nor an error. This is a bug in the "
        "provider.",
        std::nullopt}},
      {"an argument its field cannot hold",
       "repeat",
       Args("ab", 1),
       [](const auto& req, auto& resp) {
         framework::StringValue text;
         framework::BoolValue times;
         // text matches its string argument at index 0; times is a bool field facing a number, so
         // the error names index 1.
         resp.Error = req.Arguments.Get(text, times);
       },
       {"An unexpected error was encountered trying to convert the value of the value: the model's "
        "field "
        "holds a bool, but the schema's attribute is of type \"number\"",
        1}},
      {"a result of another type",
       "repeat",
       Args("ab", 1),
       [](const auto&, auto& resp) { resp.Error = resp.Result.Set(framework::Int64Value::Of(2)); },
       {"An unexpected error was encountered trying to convert the value of the value: the model's "
        "field "
        "holds a number, but the schema's attribute is of type \"string\"",
        std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaced for each case, as the server and script are shared by the whole loop. The unknown
    // function case installs the working Repeat, so its failure comes from the name alone.
    script->run = c.run;
    const auto resp = server.CallFunction({c.function, c.arguments});
    EXPECT_FALSE(resp.result);
    EXPECT_EQ(resp.error, c.error);
  }
}

TEST_F(ServerTest, FunctionsNeedNoConfiguredProvider) {
  script->run = Repeat;
  EXPECT_EQ(server.CallFunction({"repeat", Args("x", 2)}).result, Value::String("xx"));
  // Only the function itself ran, and the check below confirms that no provider configuration was
  // recorded first.
  EXPECT_EQ(script->calls, std::vector<std::string>{"Run"});
  EXPECT_TRUE(script->configuredWith.empty());
}

TEST(FunctionArguments, ReadingIntoAnotherNumberOfFieldsIsAProgrammingError) {
  const framework::function::ArgumentsData arguments(Args("ab", 1));
  framework::StringValue text;
  // Two arguments are read into one field. That mistake lies in the provider's code and not in the
  // user's input, so it is thrown as an exception and not returned as a function error.
  EXPECT_THROW((void)arguments.Get(text), std::logic_error);
}

}  // namespace
}  // namespace framework_test
