// Terraform's wire encodings of typed values.
//
// msgpack: the encoding of every DynamicValue exchanged over the protocol.
// Unknown values travel as msgpack extension values; any extension type
// (plain unknown or a refined unknown) decodes as unknown. Objects are
// encoded with their attributes sorted by name.
//
// JSON: the encoding of stored state handed to UpgradeResourceState; it
// holds no unknowns, and attributes the type does not know are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/diag/diagnostics.h"
#include "framework/values/value.h"

namespace framework {

// A decoding failure is one error diagnostic, kDecodeError, whose detail is
// a one-line reason that names the offending attribute path where there is
// one (e.g. ".records[1].ttl: number required"), and that path as the
// diagnostic's own; callers that report it in their own words take that
// detail.
inline constexpr char kDecodeError[] = "Value Decoding Error";

// Decodes `bytes` as a value of `type`. Empty input decodes as null.
std::optional<Value> DecodeMsgpack(std::string_view bytes, const Type& type, Diagnostics& diags);
std::string EncodeMsgpack(const Value& value);

// Decodes stored state JSON as a value of `type` (an object type).
std::optional<Value> DecodeStateJSON(std::string_view json, const Type& type, Diagnostics& diags);

}  // namespace framework
