// DecodeMsgpack on hostile bytes: never crashes, explains every refusal, and
// what it accepts encodes and decodes back to the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/values/codec.h"
#include "fuzz/check.h"

namespace {

using framework::Type;

// The first input byte picks the type; the object type holds every kind a
// schema can declare, nested.
const Type& PickType(uint8_t selector) {
  static const Type types[] = {
      Type::String(),
      Type::Number(),
      Type::Float64(),
      Type::Bool(),
      Type::List(Type::String()),
      Type::Object({
          {"content", Type::String()},
          {"domain_id", Type::Number()},
          {"dynamic", Type::Bool()},
          {"rate", Type::Float64()},
          {"names", Type::List(Type::String())},
          {"records", Type::List(Type::Object({{"id", Type::Number()}, {"host", Type::String()}}))},
          {"domain", Type::Object({{"name", Type::String()}, {"ipv4", Type::Bool()}})},
      }),
  };
  return types[selector % (sizeof(types) / sizeof(types[0]))];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Type& type = PickType(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  framework::Diagnostics diags;
  std::optional<framework::Value> value = framework::DecodeMsgpack(bytes, type, diags);
  if (!value) {
    FUZZ_CHECK(diags.size() == 1 && !diags[0].detail.empty());
    return 0;
  }
  FUZZ_CHECK(value->type() == type);
  const std::string encoded = framework::EncodeMsgpack(*value);
  std::optional<framework::Value> decoded = framework::DecodeMsgpack(encoded, type, diags);
  FUZZ_CHECK(decoded.has_value());
  FUZZ_CHECK(*decoded == *value);
  FUZZ_CHECK(framework::EncodeMsgpack(*decoded) == encoded);
  return 0;
}
