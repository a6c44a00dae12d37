// Conversions between protocol messages and the framework's own types.
#pragma once

#include <google/protobuf/repeated_ptr_field.h>
#include <grpcpp/support/status.h>

#include <optional>
#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "framework/proto/tfplugin6.pb.h"
#include "framework/schema/schema.h"
#include "framework/values/value.h"

namespace framework::server {

void ToProto(const Diagnostics& diags,
             google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>* out);
void ToProto(const Path& path, tfplugin6::AttributePath* out);
void ToProto(const Schema& schema, tfplugin6::Schema* out);
void ToProto(const Value& value, tfplugin6::DynamicValue* out);

// Decodes a DynamicValue of `type`; on failure adds an error naming `what`
// ("configuration", "prior state", ...) and returns nothing.
std::optional<Value> FromProto(const tfplugin6::DynamicValue& value, const Type& type,
                               const char* what, Diagnostics& diags);

// `text` as a protobuf string field may hold it: each sequence that is not
// valid UTF-8 becomes U+FFFD. Terraform refuses a whole message over one bad
// byte, and diagnostics carry service answers and library messages.
std::string ProtoText(std::string_view text);

// The error diagnostic of the exception being handled, which escaped `rpc`.
Diagnostics EscapedException(const char* rpc);

// For the catch clause of every RPC handler (a function-try-block): the
// exception becomes an error diagnostic in `resp` instead of a dead plugin
// or an opaque transport error in Terraform.
template <typename Response>
grpc::Status HandlerFailed(const char* rpc, Response* resp) {
  const Diagnostics diags = EscapedException(rpc);
  if constexpr (requires { resp->mutable_diagnostics(); }) {
    ToProto(diags, resp->mutable_diagnostics());
  } else {  // CallFunction reports through its FunctionError
    resp->mutable_error()->set_text(ProtoText(diags[0].summary + ": " + diags[0].detail));
  }
  return grpc::Status::OK;
}

// The same for a handler that answers with a resource's state: unless the
// handler got as far as setting it, Terraform is told to keep `kept`, the
// state it holds, as after any failed operation.
template <typename Response>
grpc::Status HandlerFailed(const char* rpc, Response* resp, const tfplugin6::DynamicValue& kept) {
  if (!resp->has_new_state()) *resp->mutable_new_state() = kept;
  return HandlerFailed(rpc, resp);
}

}  // namespace framework::server
