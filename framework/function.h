// What a provider author implements for a provider function, which
// configurations call as provider::<provider>::<name>(...). A function
// computes from its arguments alone: it is called on a provider that may
// not be configured, gets no provider data, and must not reach a service:
// every hook here runs on the serving thread (framework/context.h). The
// framework makes a fresh instance per call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/context.h"
#include "framework/diag/diagnostics.h"
#include "framework/values/model.h"
#include "framework/values/value.h"

namespace framework {

namespace function {

struct MetadataRequest {};
struct MetadataResponse {
  std::string Name;
};

// One positional parameter. Terraform converts each argument to the
// parameter's type before the call; unless allowed here, it refuses a null
// argument itself and, for an unknown one, skips the call and takes the
// result as unknown.
struct Parameter {
  std::string name;
  Type type;
  std::string description;
  bool allowNullValue = false;
  bool allowUnknownValues = false;
};

struct Definition {
  std::string summary;
  std::string description;
  std::vector<Parameter> parameters;
  Type returnType;
};
struct DefinitionRequest {};
struct DefinitionResponse {
  function::Definition Definition;
  framework::Diagnostics Diagnostics;
};

// Why a call failed, in the text Terraform shows; `FunctionArgument`, the
// position of the argument at fault when there is one, lets Terraform name
// that argument's parameter.
struct FuncError {
  std::string Text;
  std::optional<int64_t> FunctionArgument;

  bool operator==(const FuncError&) const = default;
};

inline FuncError NewFuncError(std::string text) { return {std::move(text), std::nullopt}; }
inline FuncError NewArgumentFuncError(int64_t position, std::string text) {
  return {std::move(text), position};
}

// The arguments of one call, each of its parameter's type.
class ArgumentsData {
 public:
  explicit ArgumentsData(std::vector<Value> values) : values_(std::move(values)) {}

  const std::vector<Value>& Raw() const { return values_; }

  // Reads the arguments, in order, into one typed field each (StringValue,
  // Int64Value, BoolValue, a model, Value). The number of fields must be
  // the number of parameters (std::logic_error otherwise); an argument its
  // field cannot hold is an error on that argument.
  template <typename... T>
  std::optional<FuncError> Get(T&... out) const {
    if (sizeof...(T) != values_.size()) {
      throw std::logic_error("function arguments read into " + std::to_string(sizeof...(T)) +
                             " fields, but the call has " + std::to_string(values_.size()));
    }
    std::optional<FuncError> error;
    size_t position = 0;
    (ReadOne(position++, out, error), ...);
    return error;
  }

 private:
  template <typename T>
  void ReadOne(size_t position, T& out, std::optional<FuncError>& error) const {
    if (error) return;
    Diagnostics diags;
    if (std::optional<T> field = ReadField<T>(values_[position], diags)) {
      out = std::move(*field);
      return;
    }
    error = NewArgumentFuncError(static_cast<int64_t>(position), diags[0].detail);
  }

  std::vector<Value> values_;
};

// The result of one call, of the definition's return type.
class ResultData {
 public:
  explicit ResultData(Type type) : type_(std::move(type)) {}

  // Sets the result from a typed field or model (as ModelValue takes them);
  // a value that does not fit the return type is an error.
  template <typename T>
  std::optional<FuncError> Set(const T& value) {
    Diagnostics diags;
    std::optional<Value> result = ModelValue(value, type_, diags);
    if (!result) return NewFuncError(diags[0].detail);
    value_ = std::move(*result);
    return std::nullopt;
  }

  // Nothing until Set succeeded.
  const std::optional<Value>& Raw() const { return value_; }

 private:
  Type type_;
  std::optional<Value> value_;
};

struct RunRequest {
  ArgumentsData Arguments;
};
struct RunResponse {
  ResultData Result;
  std::optional<FuncError> Error;
};

}  // namespace function

class Function {
 public:
  virtual ~Function() = default;

  virtual void Metadata(Context ctx, const function::MetadataRequest& req,
                        function::MetadataResponse& resp) = 0;
  virtual void Definition(Context ctx, const function::DefinitionRequest& req,
                          function::DefinitionResponse& resp) = 0;
  // Serving thread. Sets resp.Result, or resp.Error.
  virtual void Run(Context ctx, const function::RunRequest& req, function::RunResponse& resp) = 0;
};

using FunctionFactory = std::function<std::unique_ptr<Function>()>;

}  // namespace framework
