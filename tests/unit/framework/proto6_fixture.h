// The gRPC adapters (framework/proto6/) over the scripted provider, driven
// with protobuf requests as Terraform sends them: for what only the adapters
// do (decoding and encoding, private bytes, escaped exceptions, unsupported
// RPCs). The framework's rules are tested through the server itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/proto6/provider_service.h"
#include "framework/values/codec.h"
#include "tests/unit/framework/scripted_provider.h"

namespace framework_test {

// Encodes a value as msgpack, the form most requests of these tests use, and leaves the json field
// empty. A null value is encoded too, so a request without a prior state still carries a set
// field.
inline tfplugin6::DynamicValue Dynamic(const Value& value) {
  tfplugin6::DynamicValue dynamic;
  dynamic.set_msgpack(framework::EncodeMsgpack(value));
  return dynamic;
}

// The value a response carries; a decoding failure fails the test and
// yields a null of `type`.
inline Value Decoded(const tfplugin6::DynamicValue& dynamic, const Type& type) {
  std::string error;
  auto value = framework::DecodeMsgpack(dynamic.msgpack(), type, &error);
  if (!value) {
    // ADD_FAILURE rather than ASSERT_*, because the fatal macros return without a value and so
    // compile only in functions returning void.
    ADD_FAILURE() << "undecodable DynamicValue: " << error;
    return Value::Null(type);
  }
  return *value;
}

// Writes a path in the notation of Diag::path, so that paths from protobuf and from the server
// compare as the same text. The steps rules, 1, port give rules[1].port, and tags followed by the
// key a b gives tags["a b"]. Quotes inside a key are not escaped.
inline std::string PathText(const tfplugin6::AttributePath& path) {
  std::string text;
  for (const auto& step : path.steps()) {
    if (step.has_attribute_name()) {
      // The dot goes between steps, not before the first. After an index the text is no longer
      // empty, so port following rules[1] still gets its dot.
      if (!text.empty()) text += '.';
      text += step.attribute_name();
    } else if (step.has_element_key_int()) {
      text += '[' + std::to_string(step.element_key_int()) + ']';
    } else {
      // A step with no selector set also lands here and shows as [""], because protobuf returns an
      // empty string for an unset field.
      text += "[\"" + step.element_key_string() + "\"]";
    }
  }
  return text;
}

// Turns protobuf diagnostics into the same Diag that the overload for framework::Diagnostics
// yields. A severity other than ERROR or WARNING becomes "invalid", so one left unset fails the
// comparison instead of passing as a warning.
inline std::vector<Diag> Diags(
    const google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>& diagnostics) {
  std::vector<Diag> out;
  for (const auto& d : diagnostics) {
    out.push_back({d.severity() == tfplugin6::Diagnostic::ERROR     ? "error"
                   : d.severity() == tfplugin6::Diagnostic::WARNING ? "warning"
                                                                    : "invalid",
                   d.summary(), d.detail(), d.has_attribute() ? PathText(d.attribute()) : ""});
  }
  return out;
}

// Keeps the order and any duplicates, so comparing the result also checks how many diagnostics
// there were.
inline std::vector<std::string> Summaries(
    const google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>& diagnostics) {
  std::vector<std::string> out;
  for (const auto& d : diagnostics) out.push_back(d.summary());
  return out;
}

// gtest builds a new fixture for each test, so no behaviour or recorded call carries over. A test
// sets behaviours on script, sends requests through the helpers below and then looks at the
// response and at script->calls.
class AdapterTest : public ::testing::Test {
 protected:
  // Must stay declared before service: members are initialised in declaration order, and the
  // initialiser of service copies this pointer.
  std::shared_ptr<Script> script = std::make_shared<Script>();
  // The factory shares the Script object rather than copying it, so a behaviour replaced between
  // two RPCs takes effect in the second.
  framework::proto6::ProviderService service{ScriptedProviderFactory(script)};

  // Runs one RPC, which must answer with status OK.
  template <typename Response, typename Request, typename Rpc>
  Response Call(Rpc rpc, const Request& req) {
    Response resp;
    // The handler is called directly through a member pointer, with no channel and a null server
    // context. The response is returned even when the status is not OK, so the caller's own checks
    // still run after this failure.
    EXPECT_TRUE((service.*rpc)(nullptr, &req, &resp).ok());
    return resp;
  }

  // Sends a configuration whose attributes are all null, which fits the provider schema because
  // its one attribute is optional.
  tfplugin6::ConfigureProvider::Response ConfigureProvider() {
    tfplugin6::ConfigureProvider::Request req;
    *req.mutable_config() = Dynamic(ProviderConfig({}));
    return Call<tfplugin6::ConfigureProvider::Response>(
        &framework::proto6::ProviderService::ConfigureProvider, req);
  }
  // The proposed state also serves as the configuration. A test in which the two must differ, such
  // as one about computed values, needs ServerTest::PlanResourceChange, which takes them apart.
  tfplugin6::PlanResourceChange::Response PlanResourceChange(const Value& prior,
                                                             const Value& proposed,
                                                             const std::string& priorPrivate = "") {
    tfplugin6::PlanResourceChange::Request req;
    req.set_type_name("test_thing");
    *req.mutable_prior_state() = Dynamic(prior);
    *req.mutable_proposed_new_state() = Dynamic(proposed);
    *req.mutable_config() = Dynamic(proposed);
    req.set_prior_private(priorPrivate);
    return Call<tfplugin6::PlanResourceChange::Response>(
        &framework::proto6::ProviderService::PlanResourceChange, req);
  }
  // A null prior asks for a create, a null planned state for a delete, and two objects for an
  // update. The planned state is sent as the configuration too.
  tfplugin6::ApplyResourceChange::Response ApplyResourceChange(
      const Value& prior, const Value& planned, const std::string& plannedPrivate = "") {
    tfplugin6::ApplyResourceChange::Request req;
    req.set_type_name("test_thing");
    *req.mutable_prior_state() = Dynamic(prior);
    *req.mutable_planned_state() = Dynamic(planned);
    *req.mutable_config() = Dynamic(planned);
    req.set_planned_private(plannedPrivate);
    return Call<tfplugin6::ApplyResourceChange::Response>(
        &framework::proto6::ProviderService::ApplyResourceChange, req);
  }
  // Takes the encoded message itself, so that a test can send JSON or bytes that do not decode.
  tfplugin6::ReadResource::Response ReadResource(const tfplugin6::DynamicValue& current,
                                                 const std::string& priv = "") {
    tfplugin6::ReadResource::Request req;
    req.set_type_name("test_thing");
    *req.mutable_current_state() = current;
    // The accessor ends in an underscore because private is a C++ keyword.
    req.set_private_(priv);
    return Call<tfplugin6::ReadResource::Response>(
        &framework::proto6::ProviderService::ReadResource, req);
  }
  tfplugin6::ReadResource::Response ReadResource(const Value& current,
                                                 const std::string& priv = "") {
    return ReadResource(Dynamic(current), priv);
  }
  tfplugin6::ReadDataSource::Response ReadDataSource(const Value& config) {
    tfplugin6::ReadDataSource::Request req;
    req.set_type_name("test_lookup");
    *req.mutable_config() = Dynamic(config);
    return Call<tfplugin6::ReadDataSource::Response>(
        &framework::proto6::ProviderService::ReadDataSource, req);
  }
  // The tests pass a hostname, which the schema requires, so that the diagnostics of their script
  // stand alone in the response.
  tfplugin6::ValidateResourceConfig::Response ValidateResourceConfig(const Value& config) {
    tfplugin6::ValidateResourceConfig::Request req;
    req.set_type_name("test_thing");
    *req.mutable_config() = Dynamic(config);
    return Call<tfplugin6::ValidateResourceConfig::Response>(
        &framework::proto6::ProviderService::ValidateResourceConfig, req);
  }
  // The id reaches the script as ImportStateRequest's ID.
  tfplugin6::ImportResourceState::Response ImportResourceState(const std::string& id) {
    tfplugin6::ImportResourceState::Request req;
    req.set_type_name("test_thing");
    req.set_id(id);
    return Call<tfplugin6::ImportResourceState::Response>(
        &framework::proto6::ProviderService::ImportResourceState, req);
  }
};

}  // namespace framework_test
