// DecodeStateJSON on hostile text: never crashes, explains every refusal,
// yields only wholly known values, and those survive the msgpack codec.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/values/codec.h"
#include "fuzz/check.h"

namespace {

using framework::Type;

// Holds every kind, with lists and objects nested, so the decoder's recursion is exercised. Built
// once and kept for all runs.
const Type& StateType() {
  static const Type type = Type::Object({
      {"id", Type::String()},
      {"ttl", Type::Number()},
      {"enabled", Type::Bool()},
      {"names", Type::List(Type::String())},
      {"records", Type::List(Type::Object({{"id", Type::Number()}, {"host", Type::String()}}))},
      {"domain", Type::Object({{"name", Type::String()}, {"ipv4", Type::Bool()}})},
  });
  return type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  framework::Diagnostics diags;
  std::optional<framework::Value> value = framework::DecodeStateJSON(json, StateType(), diags);
  if (!value) {
    // The diagnostics start empty, so a refusal must add exactly one, with a detail.
    FUZZ_CHECK(diags.size() == 1 && !diags[0].detail.empty());
    return 0;
  }
  // Type equality is structural, so a decoder that builds its own type objects passes as well.
  FUZZ_CHECK(value->type() == StateType());
  FUZZ_CHECK(value->IsWhollyKnown());
  std::optional<framework::Value> decoded =
      framework::DecodeMsgpack(framework::EncodeMsgpack(*value), StateType(), diags);
  // The presence test comes first, as a failed decode leaves nothing to dereference.
  FUZZ_CHECK(decoded.has_value() && *decoded == *value);
  return 0;
}
