/*
 * Translates between the framework's types and the protocol messages. Outbound, the ToProto
 * overloads fill a message the caller supplies and pass names and prose through ValidUTF8, since
 * protobuf string fields must hold valid UTF-8. Inbound, FromProto and ConfigFromProto both run
 * Decode into a diagnostics list of their own, then give the caller's list one reworded error in
 * place of the codec's entries.
 */
#include "framework/proto6/convert.h"

#include <chrono>
#include <string>
#include <variant>

#include "framework/server/valid_utf8.h"
#include "framework/values/codec.h"

namespace framework::proto6 {

using server::ValidUTF8;

namespace {

// Recurses for nested attributes: each child becomes an attribute of the nested object, to
// whatever depth the schema goes. A message gets either a nested type or a type in JSON form,
// never both.
void AttributeToProto(const std::string& name, const Attribute& attribute,
                      tfplugin6::Schema::Attribute* out) {
  out->set_name(ValidUTF8(name));
  out->set_description(ValidUTF8(attribute.description));
  out->set_description_kind(tfplugin6::PLAIN);
  out->set_required(attribute.required);
  out->set_optional(attribute.optional);
  out->set_computed(attribute.computed);
  out->set_sensitive(attribute.sensitive);
  const bool single = attribute.kind == AttributeKind::SingleNested;
  if (single || attribute.kind == AttributeKind::ListNested) {
    auto* nested = out->mutable_nested_type();
    nested->set_nesting(single ? tfplugin6::Schema::Object::SINGLE
                               : tfplugin6::Schema::Object::LIST);
    for (const auto& [childName, child] : attribute.nested) {
      AttributeToProto(childName, child, nested->add_attributes());
    }
  } else {
    out->set_type(attribute.ValueType().JSON());
  }
}

void ParameterToProto(const function::Parameter& parameter, tfplugin6::Function::Parameter* out) {
  out->set_name(ValidUTF8(parameter.name));
  out->set_type(parameter.type.JSON());
  out->set_allow_null_value(parameter.allowNullValue);
  out->set_allow_unknown_values(parameter.allowUnknownValues);
  out->set_description(ValidUTF8(parameter.description));
  out->set_description_kind(tfplugin6::PLAIN);
}

}  // namespace

void ToProto(const Path& path, tfplugin6::AttributePath* out) {
  for (const Path::Step& step : path.steps()) {
    auto* protoStep = out->add_steps();
    if (const auto* name = std::get_if<std::string>(&step)) {
      protoStep->set_attribute_name(ValidUTF8(*name));
    } else if (const auto* index = std::get_if<Path::Index>(&step)) {
      protoStep->set_element_key_int(index->value);
    } else {
      // A step that is neither a name nor an index must be a Key: std::get throws for anything
      // else, so a new kind of step needs its own branch.
      protoStep->set_element_key_string(ValidUTF8(std::get<Path::Key>(step).value));
    }
  }
}

void ToProto(const Diagnostics& diags,
             google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>* out) {
  for (const Diagnostic& d : diags) {
    auto* proto = out->Add();
    proto->set_severity(d.severity == Severity::Error ? tfplugin6::Diagnostic::ERROR
                                                      : tfplugin6::Diagnostic::WARNING);
    proto->set_summary(ValidUTF8(d.summary));
    proto->set_detail(ValidUTF8(d.detail));
    // An empty path points at no attribute, so the field stays unset and the diagnostic applies as
    // a whole.
    if (d.path && !d.path->empty()) ToProto(*d.path, proto->mutable_attribute());
  }
}

void ToProto(const Schema& schema, tfplugin6::Schema* out) {
  out->set_version(schema.version);
  auto* block = out->mutable_block();
  block->set_version(schema.version);
  block->set_description(ValidUTF8(schema.description));
  block->set_description_kind(tfplugin6::PLAIN);
  for (const auto& [name, attribute] : schema.attributes) {
    AttributeToProto(name, attribute, block->add_attributes());
  }
}

void ToProto(const Value& value, tfplugin6::DynamicValue* out) {
  out->set_msgpack(EncodeMsgpack(value));
}

void ToProto(const server::ServerCapabilities& capabilities, tfplugin6::ServerCapabilities* out) {
  out->set_plan_destroy(capabilities.planDestroy);
  out->set_get_provider_schema_optional(capabilities.getProviderSchemaOptional);
}

void ToProto(const function::Definition& definition, tfplugin6::Function* out) {
  for (const function::Parameter& parameter : definition.parameters) {
    ParameterToProto(parameter, out->add_parameters());
  }
  out->mutable_return_()->set_type(definition.returnType.JSON());
  out->set_summary(ValidUTF8(definition.summary));
  out->set_description(ValidUTF8(definition.description));
  out->set_description_kind(tfplugin6::PLAIN);
}

void ToProto(const function::FuncError& error, tfplugin6::FunctionError* out) {
  out->set_text(ValidUTF8(error.Text));
  // Set only when the error names an argument, so that an error about the call as a whole is not
  // read as one about argument 0.
  if (error.FunctionArgument) out->set_function_argument(*error.FunctionArgument);
}

void ToProto(ephemeral::Time time, tfplugin6::Timestamp* out) {
  const auto since = time.time_since_epoch();
  // Floor rounds towards negative infinity, which keeps the nanoseconds between 0 and 999,999,999
  // as Timestamp requires, even before the epoch: -0.25 s becomes -1 s plus 750,000,000 ns, where
  // truncation would leave a negative remainder.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  out->set_seconds(seconds.count());
  out->set_nanos(static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count()));
}

std::optional<Value> Decode(const tfplugin6::DynamicValue& value, const Type& type,
                            Diagnostics& diags) {
  // Msgpack wins when both encodings are present, and also when both are empty, so JSON is read
  // only if it is the sole one filled in.
  if (!value.msgpack().empty() || value.json().empty()) {
    return DecodeMsgpack(value.msgpack(), type, diags);
  }
  return DecodeStateJSON(value.json(), type, diags);
}

namespace {

void AddUndecodable(const char* what, const Diagnostic& failure, Diagnostics& diags) {
  diags.AddError(std::string("Unable to decode ") + what,
                 std::string("An unexpected error was encountered when decoding the ") + what +
                     " sent by Terraform: " + failure.detail);
}

}  // namespace

std::optional<Value> FromProto(const tfplugin6::DynamicValue& value, const Type& type,
                               const char* what, Diagnostics& diags) {
  // Collected apart from the caller's diagnostics, so that index 0 is this value's failure even
  // when diags already holds others. The decoders have to add an error whenever they return
  // nothing.
  Diagnostics decoding;
  std::optional<Value> decoded = Decode(value, type, decoding);
  if (!decoded) AddUndecodable(what, decoding[0], diags);
  return decoded;
}

std::optional<Value> ConfigFromProto(const tfplugin6::DynamicValue& value, const Type& type,
                                     Diagnostics& diags) {
  Diagnostics decoding;
  std::optional<Value> decoded = Decode(value, type, decoding);
  if (decoded) return decoded;
  const Diagnostic& failure = decoding[0];
  // Without a path there is no attribute to blame, so the failure is reported against the
  // configuration as a whole.
  if (!failure.path || failure.path->empty()) {
    AddUndecodable("configuration", failure, diags);
    return std::nullopt;
  }
  // The detail reads ".path: reason"; the attribute is named as users write it instead.
  const std::string::size_type colon = failure.detail.find(": ");
  // With the detail ".size: not a whole number", colon is 5 and the reason starts at 7, giving
  // "not a whole number". A detail without the separator is used whole.
  const std::string reason =
      colon == std::string::npos ? failure.detail : failure.detail.substr(colon + 2);
  diags.AddAttributeError(
      *failure.path, "Invalid Attribute Value",
      "The value of " + failure.path->String() + " cannot be used: " + reason + ".");
  return std::nullopt;
}

}  // namespace framework::proto6
