// Readable failure messages for typed values in tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "framework/values/typed.h"

namespace framework {

template <typename T>
void PrintTo(const BasicValue<T>& value, std::ostream* os) {
  if (value.IsNull()) {
    *os << "null";
  } else if (value.IsUnknown()) {
    *os << "unknown";
  } else {
    *os << ::testing::PrintToString(value.Get());
  }
}

}  // namespace framework
