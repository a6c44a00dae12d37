// What only the adapters of the ephemeral resource and function calls do:
// decode configurations and arguments, encode results, private bytes and
// renewal times, and turn what cannot be decoded into the right error.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/unit/framework/proto6_fixture.h"

namespace framework_test {
namespace {

using framework::EphemeralResult;
using framework::proto6::ProviderService;

// The configuration as the user writes it, with value left out; the open scripts add value to form
// their result.
Value SecretConfig() { return Secret({{"hostname", Value::String("a.example.com")}}); }

// The configuration comes in already encoded, so that a test can also send bytes that do not
// decode.
tfplugin6::OpenEphemeralResource::Request OpenRequest(const tfplugin6::DynamicValue& config) {
  tfplugin6::OpenEphemeralResource::Request req;
  req.set_type_name("test_secret");
  *req.mutable_config() = config;
  return req;
}

TEST_F(AdapterTest, OpenEncodesTheResultThePrivateBytesAndTheRenewalTime) {
  const Value opened = SecretConfig().WithAttribute("value", Value::String("s3"));
  // Captures opened by reference, which is fine because the script runs during the Call below,
  // while opened is still in scope.
  script->open = [&](const auto& req, auto& resp) {
    EXPECT_EQ(req.Config.Raw(), SecretConfig());
    resp.Result = EphemeralResult(opened);
    resp.Private = "lease-1";
    // A time with a fraction, to show that it is split and not rounded: 250 milliseconds past the
    // whole second must arrive as 250,000,000 nanoseconds in the separate nanos field.
    resp.RenewAt = framework::ephemeral::Time(std::chrono::seconds(1'900'000'000) +
                                              std::chrono::milliseconds(250));
  };
  const auto resp = Call<tfplugin6::OpenEphemeralResource::Response>(
      &ProviderService::OpenEphemeralResource, OpenRequest(Dynamic(SecretConfig())));
  EXPECT_TRUE(resp.diagnostics().empty());
  EXPECT_EQ(Decoded(resp.result(), SecretType()), opened);
  // The trailing underscore comes from protobuf's C++ generator, which adds it because private is
  // a keyword.
  ASSERT_TRUE(resp.has_private_());
  EXPECT_EQ(resp.private_(), "lease-1");
  ASSERT_TRUE(resp.has_renew_at());
  EXPECT_EQ(resp.renew_at().seconds(), 1'900'000'000);
  EXPECT_EQ(resp.renew_at().nanos(), 250'000'000);
}

TEST_F(AdapterTest, AnOpenWithoutPrivateBytesOrRenewalSendsNeither) {
  // Sets neither Private nor RenewAt. Both fields must then be absent from the message, since a
  // renewal time sent as zero would read as a moment in 1970.
  script->open = [](const auto&, auto& resp) {
    resp.Result = EphemeralResult(SecretConfig().WithAttribute("value", Value::String("s3")));
  };
  const auto resp = Call<tfplugin6::OpenEphemeralResource::Response>(
      &ProviderService::OpenEphemeralResource, OpenRequest(Dynamic(SecretConfig())));
  EXPECT_TRUE(resp.diagnostics().empty());
  EXPECT_TRUE(resp.has_result());
  EXPECT_FALSE(resp.has_private_());
  EXPECT_FALSE(resp.has_renew_at());
}

TEST_F(AdapterTest, AnUndecodableEphemeralConfigurationOpensNothing) {
  tfplugin6::DynamicValue undecodable;
  undecodable.set_msgpack("\xc1");
  const auto resp = Call<tfplugin6::OpenEphemeralResource::Response>(
      &ProviderService::OpenEphemeralResource, OpenRequest(undecodable));
  // Exactly one error: decoding fails before the resource is reached, so the call list stays empty
  // and no result is set.
  EXPECT_EQ(Summaries(resp.diagnostics()),
            std::vector<std::string>{"Unable to decode configuration"});
  EXPECT_FALSE(resp.has_result());
  EXPECT_TRUE(script->calls.empty());
}

TEST_F(AdapterTest, RenewAndCloseCarryThePrivateBytes) {
  // The test plays Terraform's part and carries the bytes between calls. Renew receives "lease-1"
  // and answers "lease-2", and the close request further down sends the newer value.
  script->renew = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Private, "lease-1");
    resp.Private = "lease-2";
    resp.RenewAt = framework::ephemeral::Time(std::chrono::seconds(1'900'000'060));
  };
  tfplugin6::RenewEphemeralResource::Request renew;
  renew.set_type_name("test_secret");
  renew.set_private_("lease-1");
  const auto renewed = Call<tfplugin6::RenewEphemeralResource::Response>(
      &ProviderService::RenewEphemeralResource, renew);
  EXPECT_TRUE(renewed.diagnostics().empty());
  EXPECT_EQ(renewed.private_(), "lease-2");
  EXPECT_EQ(renewed.renew_at().seconds(), 1'900'000'060);

  script->close = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Private, "lease-2");
    // An error from the resource's close has to come back as a diagnostic of the response.
    resp.Diagnostics.AddError("Cannot close", "busy");
  };
  tfplugin6::CloseEphemeralResource::Request close;
  close.set_type_name("test_secret");
  close.set_private_("lease-2");
  const auto closed = Call<tfplugin6::CloseEphemeralResource::Response>(
      &ProviderService::CloseEphemeralResource, close);
  EXPECT_EQ(Summaries(closed.diagnostics()), std::vector<std::string>{"Cannot close"});
}

TEST_F(AdapterTest, EphemeralConfigValidationReportsOnTheAttribute) {
  tfplugin6::ValidateEphemeralResourceConfig::Request req;
  req.set_type_name("test_secret");
  *req.mutable_config() = Dynamic(Secret({{"hostname", Value::String("")}}));
  const auto resp = Call<tfplugin6::ValidateEphemeralResourceConfig::Response>(
      &ProviderService::ValidateEphemeralResourceConfig, req);
  // The empty hostname breaks two rules at once. The count is asserted fatally because the next
  // line reads the first entry.
  ASSERT_EQ(resp.diagnostics_size(), 2);
  EXPECT_EQ(PathText(resp.diagnostics(0).attribute()), "hostname");
}

// Calls of repeat(text, times), which answers "<text>x<times>".
class FunctionAdapterTest : public AdapterTest {
 protected:
  // No base SetUp is called from here, so script must already exist once the fixture is
  // constructed.
  void SetUp() override {
    script->run = [](const auto& req, auto& resp) {
      framework::StringValue text;
      framework::Int64Value times;
      // Get fills both variables or returns an error. The result is built only without one, so
      // text and times are never used half filled.
      resp.Error = req.Arguments.Get(text, times);
      if (!resp.Error) {
        resp.Error = resp.Result.Set(
            framework::StringValue::Of(text.Get() + "x" + std::to_string(times.Get())));
      }
    };
  }

  // Hides the Call template of AdapterTest, which is why the body names the base class explicitly.
  // The arguments are taken by value so that each can be moved into the request, in the order that
  // later gives their index.
  tfplugin6::CallFunction::Response Call(const std::string& name,
                                         std::vector<tfplugin6::DynamicValue> arguments) {
    tfplugin6::CallFunction::Request req;
    req.set_name(name);
    for (auto& argument : arguments) *req.add_arguments() = std::move(argument);
    return AdapterTest::Call<tfplugin6::CallFunction::Response>(&ProviderService::CallFunction,
                                                                req);
  }
};

TEST_F(FunctionAdapterTest, ArgumentsAreDecodedByTheirParametersTypes) {
  // The number 3 is read as an integer because the parameter says so, giving "ab" + "x" + "3".
  const auto resp = Call("repeat", {Dynamic(Value::String("ab")), Dynamic(Value::Number(3))});
  EXPECT_FALSE(resp.has_error());
  EXPECT_EQ(Decoded(resp.result(), Type::String()), Value::String("abx3"));
}

TEST_F(FunctionAdapterTest, AnArgumentThatDoesNotDecodeIsAnErrorOnThatArgument) {
  tfplugin6::DynamicValue fractional;
  // The length 9 is spelled out because the literal contains zero bytes; built from a plain C
  // string, the value would end at the first of them.
  fractional.set_msgpack(std::string("\xcb\x3f\xf8\0\0\0\0\0\0", 9));  // the float 1.5
  const auto resp = Call("repeat", {Dynamic(Value::String("ab")), fractional});
  EXPECT_FALSE(resp.has_result());
  EXPECT_EQ(resp.error().text(), "a number with a fractional part cannot be used as an integer");
  ASSERT_TRUE(resp.error().has_function_argument());
  // Argument positions count from 0, so 1 is the second argument, times.
  EXPECT_EQ(resp.error().function_argument(), 1);
  EXPECT_TRUE(script->calls.empty());
}

TEST_F(FunctionAdapterTest, ACallOfAnUnknownFunctionOrWithTooManyArgumentsRunsNothing) {
  const auto unknown = Call("upper", {Dynamic(Value::String("a"))});
  EXPECT_EQ(unknown.error().text(), "This provider has no function named upper.");
  // The fault lies with the name and not with an argument, so no position is sent.
  EXPECT_FALSE(unknown.error().has_function_argument());

  const auto tooMany = Call("repeat", {Dynamic(Value::String("a")), Dynamic(Value::Number(1)),
                                       Dynamic(Value::Number(2))});
  // The count is checked before the function runs: three arguments are refused instead of the
  // third being ignored.
  EXPECT_EQ(tooMany.error().text(), "The function repeat takes 2 arguments, not 3.");
  EXPECT_TRUE(script->calls.empty());
}

}  // namespace
}  // namespace framework_test
