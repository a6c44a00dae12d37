// An exception escaping the provider, its types or the framework itself
// ends no plugin and reaches Terraform as an error diagnostic; a resource's
// state stays what Terraform holds.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/unit/framework/proto6_fixture.h"

namespace framework_test {
namespace {

const char kSummary[] = "Unexpected provider failure";

// The whole message is rebuilt and compared exactly, so a change to the wording in the framework
// has to be made here too.
std::string Detail(const std::string& rpc, const std::string& what) {
  return "The provider failed while handling " + rpc + ": " + what +
         ". This is a bug in the provider; please report it with the steps that led here.";
}

Value StoredIDAndHostname() {
  return Thing({{"id", Value::String("t-1")}, {"hostname", Value::String("a.example.com")}});
}

// Being noreturn, it can stand as the entire body of a script. Its text must stay equal to the
// variable what in the test below.
[[noreturn]] void Throw() { throw std::out_of_range("attribute index 9 out of range"); }

TEST_F(AdapterTest, AnExceptionInAnyOperationBecomesAnErrorDiagnostic) {
  const std::string what = "attribute index 9 out of range";
  const Diag expected{"error", kSummary, "", ""};
  // The fatal assertion leaves only this lambda, so it protects the read of got[0] while the test
  // goes on to the next operation.
  auto only = [&](const auto& diagnostics, const std::string& rpc) {
    const std::vector<Diag> got = Diags(diagnostics);
    ASSERT_EQ(got.size(), 1u) << rpc;
    EXPECT_EQ(got[0], (Diag{"error", kSummary, Detail(rpc, what), ""}));
  };

  script->configureProvider = [](const auto&, auto&) { Throw(); };
  only(ConfigureProvider().diagnostics(), "ConfigureProvider");
  // The hook is removed and the provider configured properly, so that the failures below come from
  // their own scripts.
  script->configureProvider = nullptr;
  ASSERT_TRUE(ConfigureProvider().diagnostics().empty());

  script->validate = [](const auto&, auto&) { Throw(); };
  only(ValidateResourceConfig(Thing({{"hostname", Value::String("a.example.com")}})).diagnostics(),
       "ValidateResourceConfig");

  script->readData = [](const auto&, auto&) { Throw(); };
  const auto data = ReadDataSource(Lookup({{"hostname", Value::String("a.example.com")}}));
  only(data.diagnostics(), "ReadDataSource");
  // A data source has no earlier state to fall back on, so none is sent.
  EXPECT_FALSE(data.has_state());

  script->importState = [](const auto&, auto&) { Throw(); };
  const auto imported = ImportResourceState("t-1");
  only(imported.diagnostics(), "ImportResourceState");
  EXPECT_EQ(imported.imported_resources_size(), 0);

  // A failed refresh keeps the state; null would tell Terraform the
  // resource is gone.
  script->read = [](const auto&, auto&) { Throw(); };
  const auto read = ReadResource(StoredIDAndHostname(), "private-bytes");
  only(read.diagnostics(), "ReadResource");
  EXPECT_EQ(Decoded(read.new_state(), ThingType()), StoredIDAndHostname());

  // A failed update keeps the prior state, a failed create leaves none.
  const Value changed =
      StoredIDAndHostname().WithAttribute("hostname", Value::String("b.example.com"));
  script->update = [](const auto&, auto&) { Throw(); };
  // Prior and planned states are both present, which makes this an update; the null prior further
  // down makes it a create.
  const auto updated = ApplyResourceChange(StoredIDAndHostname(), changed);
  only(updated.diagnostics(), "ApplyResourceChange");
  EXPECT_EQ(Decoded(updated.new_state(), ThingType()), StoredIDAndHostname());

  // An int does not derive from std::exception and has no what(), so this reaches the handler for
  // all other exceptions, with its fixed wording.
  script->create = [](const auto&, auto&) { throw 42; };
  const auto created = ApplyResourceChange(Value::Null(ThingType()), changed);
  const std::vector<Diag> createDiags = Diags(created.diagnostics());
  ASSERT_EQ(createDiags.size(), 1u);
  EXPECT_EQ(createDiags[0].detail, Detail("ApplyResourceChange", "an exception of unknown type"));
  // The answer is an encoded null, not the planned values: nothing was created.
  EXPECT_TRUE(Decoded(created.new_state(), ThingType()).IsNull());
}

}  // namespace
}  // namespace framework_test
