/*
 * Translates between the framework's types and tfplugin6 messages for the RPC handlers. Schemas,
 * paths, diagnostics and capabilities go outward only, while values go both ways, each decoded
 * against a type the caller supplies. The encoders fill a message the caller owns, and text passes
 * through ValidUTF8 on the way because protobuf string fields must hold valid UTF-8. Decoding
 * problems are added to the caller's diagnostics.
 */
#include "framework/proto6/convert.h"

#include <string>
#include <variant>

#include "framework/server/valid_utf8.h"
#include "framework/values/codec.h"

namespace framework::proto6 {

using server::ValidUTF8;

namespace {

void ToProto(const std::string& name, const Attribute& attribute,
             tfplugin6::Schema::Attribute* out) {
  out->set_name(ValidUTF8(name));
  out->set_description(ValidUTF8(attribute.description));
  out->set_description_kind(tfplugin6::PLAIN);
  out->set_required(attribute.required);
  out->set_optional(attribute.optional);
  out->set_computed(attribute.computed);
  out->set_sensitive(attribute.sensitive);
  const bool single = attribute.kind == AttributeKind::SingleNested;
  // An attribute is sent with either a nested type or a plain type, never both. Nested attributes
  // come back through this same function, so nesting may go to any depth.
  if (single || attribute.kind == AttributeKind::ListNested) {
    auto* nested = out->mutable_nested_type();
    nested->set_nesting(single ? tfplugin6::Schema::Object::SINGLE
                               : tfplugin6::Schema::Object::LIST);
    for (const auto& [childName, child] : attribute.nested) {
      ToProto(childName, child, nested->add_attributes());
    }
  } else {
    out->set_type(attribute.ValueType().JSON());
  }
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
      // Reached when the step is neither a name nor an index. std::get throws if it is not a Key
      // either, so a new kind of step needs its own branch above.
      protoStep->set_element_key_string(ValidUTF8(std::get<Path::Key>(step).value));
    }
  }
}

void ToProto(const Diagnostics& diags,
             google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>* out) {
  for (const Diagnostic& d : diags) {
    auto* proto = out->Add();
    // Every severity other than Error is sent as a warning.
    proto->set_severity(d.severity == Severity::Error ? tfplugin6::Diagnostic::ERROR
                                                      : tfplugin6::Diagnostic::WARNING);
    proto->set_summary(ValidUTF8(d.summary));
    proto->set_detail(ValidUTF8(d.detail));
    // An absent or empty path leaves the attribute field unset, so the diagnostic points at no
    // particular attribute.
    if (d.path && !d.path->empty()) ToProto(*d.path, proto->mutable_attribute());
  }
}

void ToProto(const Schema& schema, tfplugin6::Schema* out) {
  out->set_version(schema.version);
  auto* block = out->mutable_block();
  // The protocol has a version on both the schema and its root block; both get the same number.
  block->set_version(schema.version);
  block->set_description(ValidUTF8(schema.description));
  block->set_description_kind(tfplugin6::PLAIN);
  for (const auto& [name, attribute] : schema.attributes) {
    ToProto(name, attribute, block->add_attributes());
  }
}

void ToProto(const Value& value, tfplugin6::DynamicValue* out) {
  // Values are always sent as msgpack, though FromProto accepts JSON as well.
  out->set_msgpack(EncodeMsgpack(value));
}

void ToProto(const server::ServerCapabilities& capabilities, tfplugin6::ServerCapabilities* out) {
  out->set_plan_destroy(capabilities.planDestroy);
  out->set_get_provider_schema_optional(capabilities.getProviderSchemaOptional);
}

std::optional<Value> FromProto(const tfplugin6::DynamicValue& value, const Type& type,
                               const char* what, Diagnostics& diags) {
  std::string error;
  std::optional<Value> decoded;
  // JSON is used only when it is the sole encoding filled in. If both are set msgpack wins, and if
  // both are empty the empty msgpack goes to its decoder, which decides the outcome.
  if (!value.msgpack().empty() || value.json().empty()) {
    decoded = DecodeMsgpack(value.msgpack(), type, &error);
  } else {
    decoded = DecodeStateJSON(value.json(), type, &error);
  }
  // Each empty result comes with an error in diags, so callers may test either the optional or
  // diags.HasError().
  if (!decoded) {
    diags.AddError(std::string("Unable to decode ") + what,
                   std::string("An unexpected error was encountered when decoding the ") + what +
                       " sent by Terraform: " + error);
  }
  return decoded;
}

}  // namespace framework::proto6
