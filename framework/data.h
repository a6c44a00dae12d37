// A whole configuration, plan, state or ephemeral result as an operation
// receives or writes it: an object value of the schema's type, read into and
// written from models.
#pragma once

#include <optional>
#include <utility>

#include "framework/diag/diagnostics.h"
#include "framework/values/model.h"
#include "framework/values/typed.h"
#include "framework/values/value.h"

namespace framework {

class Data {
 public:
  Data() = default;
  explicit Data(Value raw) : raw_(std::move(raw)) {}

  const Value& Raw() const { return raw_; }
  bool IsNull() const { return raw_.IsNull(); }

  // Reads the whole object into a model, keeping null and unknown values;
  // on an error `out` stays as it was.
  template <typename M>
  Diagnostics Get(M& out) const {
    Diagnostics diags;
    if (std::optional<M> model = ReadModel<M>(raw_, diags)) out = std::move(*model);
    return diags;
  }

  // Reads one top-level string attribute.
  Diagnostics GetAttribute(const Path& path, StringValue& out) const;

  // Replaces the whole object with the model's values; on an error the
  // object stays as it was.
  template <typename M>
  Diagnostics Set(const M& model) {
    Diagnostics diags;
    std::optional<Value> value = ModelValue(model, raw_.type(), diags);
    if (value) raw_ = std::move(*value);
    return diags;
  }

  // Makes the state null: the resource no longer exists.
  void RemoveResource() { raw_ = Value::Null(raw_.type()); }

 private:
  Value raw_;
};

using Config = Data;
using Plan = Data;
using State = Data;
using EphemeralResult = Data;  // what an ephemeral resource's Open gives

}  // namespace framework
