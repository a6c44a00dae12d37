// Ephemeral resources through the framework server: what Open hands back,
// what reaches Renew and Close, and the checks around them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {
namespace {

using framework::EphemeralResult;
using framework::ephemeral::Time;

// A fixed point in time that is compared for equality and not with the clock, so the tests give
// the same result whenever they run.
const Time kRenewAt = Time(std::chrono::seconds(1'900'000'000));

Value SecretConfig() { return Secret({{"hostname", Value::String("a.example.com")}}); }
// Differs from SecretConfig just by "value", so a comparison tells a result written by the hook
// from the configuration the result starts as.
Value OpenedSecret() {
  return Secret({{"hostname", Value::String("a.example.com")}, {"value", Value::String("s3")}});
}

// All three outputs of a successful open must reach the caller: the result to use, the private
// bytes to send back with Renew and Close, and the time at which to renew.
TEST_F(ServerTest, OpenHandsBackTheResultThePrivateBytesAndTheRenewalTime) {
  script->open = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Config.Raw(), SecretConfig());
    EXPECT_EQ(resp.Result.Raw(), SecretConfig()) << "the result starts as the configuration";
    resp.Result = EphemeralResult(OpenedSecret());
    resp.Private = "lease-1";
    resp.RenewAt = kRenewAt;
  };
  const auto resp = OpenEphemeralResource(SecretConfig());
  EXPECT_TRUE(resp.diagnostics.empty());
  EXPECT_EQ(resp.result, OpenedSecret());
  EXPECT_EQ(resp.privateData, "lease-1");
  EXPECT_EQ(resp.renewAt, kRenewAt);
}

// A failed open clears all of its outputs, whatever the hook had set before failing. The cases
// cover an error reported by the hook and a result object that the server itself rejects.
TEST_F(ServerTest, AFailedOpenHandsBackNothing) {
  struct Case {
    std::string name;
    std::function<void(const framework::ephemeral::OpenRequest&,
                       framework::ephemeral::OpenResponse&)>
        open;
    std::vector<std::string> summaries;
  };
  const std::vector<Case> cases = {
      {"error",
       [](const auto&, auto& resp) {
         resp.Result = EphemeralResult(OpenedSecret());
         resp.Private = "lease-1";
         resp.RenewAt = kRenewAt;
         resp.Diagnostics.AddError("Boom", "it failed");
       },
       {"Boom"}},
      {"unknown left",
       [](const auto&, auto& resp) {
         // Private bytes are set but the result is left as the configuration, whose "value" is
         // unknown. The server appends its own error to the hook's warning, which gives the order
         // of the expected summaries.
         resp.Private = "lease-1";
         resp.Diagnostics.AddWarning("Heads up", "kept");
       },
       {"Heads up", "Provider returned invalid result object after open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script->open = c.open;
    const auto resp = OpenEphemeralResource(Secret(
        {{"hostname", Value::String("a.example.com")}, {"value", Value::Unknown(Type::String())}}));
    EXPECT_EQ(Summaries(resp.diagnostics), c.summaries);
    EXPECT_FALSE(resp.result);
    EXPECT_EQ(resp.privateData, "");
    EXPECT_FALSE(resp.renewAt);
  }
}

// The first half replaces "lease-1" with "lease-2" and a new time. The second half fails on
// purpose after setting both outputs, to show that they are discarded.
TEST_F(ServerTest, RenewGetsThePrivateBytesAndMayReplaceThem) {
  script->renew = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Private, "lease-1");
    EXPECT_EQ(resp.Private, "lease-1") << "the private bytes start as the request's";
    resp.Private = "lease-2";
    resp.RenewAt = kRenewAt;
  };
  const auto renewed = server.RenewEphemeralResource({"test_secret", "lease-1"});
  EXPECT_TRUE(renewed.diagnostics.empty());
  EXPECT_EQ(renewed.privateData, "lease-2");
  EXPECT_EQ(renewed.renewAt, kRenewAt);

  script->renew = [](const auto&, auto& resp) {
    resp.Private = "lease-3";
    resp.RenewAt = kRenewAt;
    resp.Diagnostics.AddError("Lease lost", "gone");
  };
  const auto failed = server.RenewEphemeralResource({"test_secret", "lease-2"});
  EXPECT_EQ(Summaries(failed.diagnostics), std::vector<std::string>{"Lease lost"});
  // The caller gets neither the hook's "lease-3" nor its own "lease-2" back, so it must not take
  // the private bytes from a failed response.
  EXPECT_EQ(failed.privateData, "");
  EXPECT_FALSE(failed.renewAt) << "no renewal after a failed one";
}

// No renew hook is set here. The bytes then pass through unchanged, and the empty renewal time
// tells the caller that no further renewal is due.
TEST_F(ServerTest, WithoutItsOwnRenewAResourceKeepsItsBytesAndIsNotRenewedAgain) {
  const auto renewed = server.RenewEphemeralResource({"test_secret", "lease-1"});
  EXPECT_TRUE(renewed.diagnostics.empty());
  EXPECT_EQ(renewed.privateData, "lease-1");
  EXPECT_FALSE(renewed.renewAt);
}

// No open comes first: the private bytes in the request are all that Close gets to identify what
// it closes, so Open must put everything Close needs into them.
TEST_F(ServerTest, CloseGetsThePrivateBytesAndReportsItsDiagnostics) {
  script->close = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Private, "lease-1");
    resp.Diagnostics.AddWarning("Already closed", "nothing to do");
  };
  const auto closed = server.CloseEphemeralResource({"test_secret", "lease-1"});
  EXPECT_EQ(Summaries(closed.diagnostics), std::vector<std::string>{"Already closed"});
  EXPECT_EQ(script->calls, std::vector<std::string>{"Close"});
}

// A schema error does not stop the type's own validation. Both run on the same unchanged
// configuration, and both errors are reported, the schema's first.
TEST_F(ServerTest, EphemeralConfigIsValidatedByTheSchemaThenTheType) {
  script->validate = [](const auto& req, auto& resp) {
    EXPECT_EQ(req.Config.Raw(), Secret({{"hostname", Value::String("not a hostname")}}));
    resp.Diagnostics.AddError("Type says no", "own rule");
  };
  const auto resp = server.ValidateEphemeralResourceConfig(
      {"test_secret", Secret({{"hostname", Value::String("not a hostname")}})});
  EXPECT_EQ(Summaries(resp.diagnostics),
            (std::vector<std::string>{"Invalid Attribute Value Match", "Type says no"}));
}

}  // namespace
}  // namespace framework_test
