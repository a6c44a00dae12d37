/*
 * Checks that case changes and case-blind comparison touch ASCII letters alone: "é" and "É" stay
 * as they are and count as different.
 */
#include "internal/text/ascii_case.h"

#include <gtest/gtest.h>

namespace ruvo::text {
namespace {

TEST(CaseHelpers, ChangeAndCompareASCIILettersOnly) {
  EXPECT_EQ(toUpper("cName-1.é"), "CNAME-1.é");
  EXPECT_EQ(toLower("HTTPS://Example.É"), "https://example.É");

  EXPECT_TRUE(equalFold("App.Zone.TEST", "app.zone.test"));
  EXPECT_TRUE(equalFold("", ""));
  EXPECT_FALSE(equalFold("zone.test", "zone.test."));
  EXPECT_FALSE(equalFold("a-b", "a_b"));
  EXPECT_FALSE(equalFold("é", "É"));
}

}  // namespace
}  // namespace ruvo::text
