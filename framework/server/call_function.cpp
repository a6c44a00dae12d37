/*
 * Runs a provider function by name and turns its outcome into either a result or an error.
 * CallFunction first has FunctionArgumentTypes check the name and argument count, then makes an
 * instance from the catalog's factory for this one call and runs it.
 */
#include "framework/server/server.h"

namespace framework::server {

std::optional<std::vector<Type>> Server::FunctionArgumentTypes(std::string_view name, size_t count,
                                                               function::FuncError& error) {
  const FunctionEntry* entry = catalog().FindFunction(name);
  if (entry == nullptr) {
    error =
        function::NewFuncError("This provider has no function named " + std::string(name) + ".");
    return std::nullopt;
  }
  const std::vector<function::Parameter>& parameters = entry->definition.parameters;
  // The count must match exactly; the types returned below are in parameter order, one per
  // argument.
  if (count != parameters.size()) {
    error = function::NewFuncError("The function " + std::string(name) + " takes " +
                                   std::to_string(parameters.size()) + " arguments, not " +
                                   std::to_string(count) + ".");
    return std::nullopt;
  }
  std::vector<Type> types;
  types.reserve(parameters.size());
  for (const function::Parameter& parameter : parameters) types.push_back(parameter.type);
  return types;
}

CallFunctionResponse Server::CallFunction(const CallFunctionRequest& req) {
  CallFunctionResponse resp;
  function::FuncError error;
  if (!FunctionArgumentTypes(req.name, req.arguments.size(), error)) {
    resp.error = std::move(error);
    return resp;
  }
  // The check above has already found this name, so the pointer is not null here.
  const FunctionEntry& entry = *catalog().FindFunction(req.name);
  function::RunResponse run{.Result = function::ResultData(entry.definition.returnType)};
  entry.factory()->Run(context(), function::RunRequest{function::ArgumentsData(req.arguments)},
                       run);
  // An error wins over a result that was also set. A run that set neither is reported as an error
  // too.
  if (run.Error) {
    resp.error = std::move(run.Error);
  } else if (!run.Result.Raw()) {
    resp.error = function::NewFuncError("The function " + req.name +
                                        " returned neither a result nor an error. This is a bug "
                                        "in the provider.");
  } else {
    resp.result = run.Result.Raw();
  }
  return resp;
}

}  // namespace framework::server
