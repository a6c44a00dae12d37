// Conversions between protocol messages and the framework's own types.
#pragma once

#include <google/protobuf/repeated_ptr_field.h>

#include <optional>

#include "framework/diag/diagnostics.h"
#include "framework/ephemeral_resource.h"
#include "framework/function.h"
#include "framework/proto/tfplugin6.pb.h"
#include "framework/schema/schema.h"
#include "framework/server/server.h"
#include "framework/values/value.h"

namespace framework::proto6 {

void ToProto(const Diagnostics& diags,
             google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>* out);
void ToProto(const Path& path, tfplugin6::AttributePath* out);
void ToProto(const Schema& schema, tfplugin6::Schema* out);
void ToProto(const Value& value, tfplugin6::DynamicValue* out);
void ToProto(const server::ServerCapabilities& capabilities, tfplugin6::ServerCapabilities* out);
void ToProto(const function::Definition& definition, tfplugin6::Function* out);
void ToProto(const function::FuncError& error, tfplugin6::FunctionError* out);
void ToProto(ephemeral::Time time, tfplugin6::Timestamp* out);

// Decodes a DynamicValue of `type`, from msgpack or else JSON; on failure
// adds the codec's own error (framework/values/codec.h) and returns nothing.
std::optional<Value> Decode(const tfplugin6::DynamicValue& value, const Type& type,
                            Diagnostics& diags);

// The same, for what Terraform sends of its own: on failure adds
// an error naming `what` ("configuration", "prior state", ...) and returns
// nothing.
std::optional<Value> FromProto(const tfplugin6::DynamicValue& value, const Type& type,
                               const char* what, Diagnostics& diags);

// The same for a configuration, whose values the user wrote: a value the
// schema cannot take (a fraction where a whole number is meant, a number
// out of range) is an error on its attribute, saying why.
std::optional<Value> ConfigFromProto(const tfplugin6::DynamicValue& value, const Type& type,
                                     Diagnostics& diags);

}  // namespace framework::proto6
