// Conversions between protocol messages and the framework's own types.
#pragma once

#include <optional>

#include <google/protobuf/repeated_ptr_field.h>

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

}  // namespace framework::server
