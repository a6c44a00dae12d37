/*
 * Pins down two properties of Value: when two values are equal, and when a value counts as wholly
 * known. The cases combine null, unknown and known states with scalars, lists and objects, using
 * the record builder for nested content.
 */
#include "framework/values/value.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/values/value_builders.h"

namespace framework {
namespace {

using testing::Record;
using testing::RecordType;

// Type takes part in equality even when there is no content to compare: two nulls, or two empty
// lists, differ if their types do. Two unknowns of one type are equal.
TEST(ValueEquality, DistinguishesStateTypeAndContent) {
  struct Case {
    std::string name;
    Value left;
    Value right;
    bool equal;
  } cases[] = {
      {"same text", Value::String("a"), Value::String("a"), true},
      {"other text", Value::String("a"), Value::String("b"), false},
      {"empty text is not null", Value::String(""), Value::Null(Type::String()), false},
      {"zero is not null", Value::Number(0), Value::Null(Type::Number()), false},
      {"null is not unknown", Value::Null(Type::Bool()), Value::Unknown(Type::Bool()), false},
      {"nulls of different types", Value::Null(Type::String()), Value::Null(Type::Number()), false},
      {"unknowns of one type", Value::Unknown(RecordType()), Value::Unknown(RecordType()), true},
      {"empty lists of different element types", Value::List(Type::String(), {}),
       Value::List(Type::Number(), {}), false},
      {"lists differing in one element",
       Value::List(Type::Number(), {Value::Number(1), Value::Number(2)}),
       Value::List(Type::Number(), {Value::Number(1), Value::Unknown(Type::Number())}), false},
      {"objects built apart", Record(Value::String("www"), Value::Number(1), Value::Bool(true)),
       Record(Value::String("www"), Value::Number(1), Value::Bool(true)), true},
      {"objects differing deep inside",
       Record(Value::String("www"), Value::Number(1), Value::Bool(true)),
       Record(Value::String("www"), Value::Number(1), Value::Bool(false)), false},
  };
  for (const Case& c : cases) {
    // Names the failing row, as the loop shares its expectations among all cases.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left == c.right, c.equal);
    // Compares the other way round too, so equality has to be symmetric.
    EXPECT_EQ(c.right == c.left, c.equal);
  }
}

// Null counts as known here; only an unknown spoils the result. In the last check it sits two
// levels down, as the ttl of the second record in a list.
TEST(ValueKnownness, UnknownAnywhereInsideMakesTheWholeNotWhollyKnown) {
  Value knownRecord = Record(Value::String("www"), Value::Null(Type::Number()), Value::Bool(true));
  Value unknownInside =
      Record(Value::String("www"), Value::Unknown(Type::Number()), Value::Bool(true));
  EXPECT_TRUE(Value::Null(RecordType()).IsWhollyKnown());
  EXPECT_TRUE(knownRecord.IsWhollyKnown());
  EXPECT_FALSE(Value::Unknown(Type::String()).IsWhollyKnown());
  EXPECT_FALSE(unknownInside.IsWhollyKnown());
  EXPECT_TRUE(Value::List(RecordType(), {knownRecord, knownRecord}).IsWhollyKnown());
  EXPECT_FALSE(Value::List(RecordType(), {knownRecord, unknownInside}).IsWhollyKnown());
}

}  // namespace
}  // namespace framework
