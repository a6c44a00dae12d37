// The catch clause of every RPC handler (a function-try-block): an exception
// that escapes the provider, its types or the framework becomes an error
// diagnostic in the response instead of a dead plugin or an opaque transport
// error in Terraform.
#pragma once

#include <grpcpp/support/status.h>

#include "framework/diag/diagnostics.h"
#include "framework/proto/tfplugin6.pb.h"
#include "framework/proto6/convert.h"
#include "framework/server/valid_utf8.h"

namespace framework::proto6 {

// The error diagnostic of the exception being handled, which escaped `rpc`.
Diagnostics EscapedException(const char* rpc);

template <typename Response>
grpc::Status HandlerFailed(const char* rpc, Response* resp) {
  const Diagnostics diags = EscapedException(rpc);
  if constexpr (requires { resp->mutable_diagnostics(); }) {
    ToProto(diags, resp->mutable_diagnostics());
  } else {  // CallFunction reports through its FunctionError
    resp->mutable_error()->set_text(server::ValidUTF8(diags[0].summary + ": " + diags[0].detail));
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

}  // namespace framework::proto6
