#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {
namespace {

// The arguments of a call, each decoded as its parameter's type; nothing,
// with `error` on the first argument that does not decode, otherwise. An
// argument is the user's value, so its error says only what is wrong.
std::optional<std::vector<Value>> DecodeArguments(
    const google::protobuf::RepeatedPtrField<tfplugin6::DynamicValue>& arguments,
    const std::vector<Type>& types, function::FuncError& error) {
  std::vector<Value> values;
  values.reserve(types.size());
  for (int i = 0; i < arguments.size(); ++i) {
    Diagnostics diags;
    std::optional<Value> value = Decode(arguments[i], types[i], diags);
    if (!value) {
      error = function::NewArgumentFuncError(i, diags[0].detail);
      return std::nullopt;
    }
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace

grpc::Status ProviderService::CallFunction(Ctx*, const tfplugin6::CallFunction::Request* req,
                                           tfplugin6::CallFunction::Response* resp) try {
  function::FuncError error;
  std::optional<std::vector<Value>> arguments;
  if (auto types = server_.FunctionArgumentTypes(req->name(), req->arguments_size(), error)) {
    arguments = DecodeArguments(req->arguments(), *types, error);
  }
  if (!arguments) {
    ToProto(error, resp->mutable_error());
    return grpc::Status::OK;
  }
  server::CallFunctionResponse called = server_.CallFunction({req->name(), std::move(*arguments)});
  if (called.result) ToProto(*called.result, resp->mutable_result());
  if (called.error) ToProto(*called.error, resp->mutable_error());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
