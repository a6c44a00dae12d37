/*
 * Checks the error value that client calls return: an empty one means success, and others carry
 * text, a cause and possibly an API error. Wrapping builds a chain in which the text grows at the
 * front while the inner error stays reachable. The unknown-outcome mark travels along the same
 * chain without altering text or cause.
 */
#include "internal/ruvoclient/error.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

TEST(Error, EmptyMeansSuccess) {
  Error none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Text(), "");
  EXPECT_FALSE(none.Cause());
  EXPECT_EQ(FindAPIError(none), nullptr);
}

TEST(Error, APIErrorTextNamesStatusTypeAndMessage) {
  EXPECT_EQ((APIError{404, "Not Found", "no such record"}).Text(),
            "ruvo API error 404 (Not Found): no such record");
  // Zero and empty fields still print in full, so the text keeps its shape.
  EXPECT_EQ(Error::FromAPI({0, "", ""}).Text(), "ruvo API error 0 (): ");
}

TEST(Error, WrappingKeepsTheAPIErrorFindable) {
  const Error api = Error::FromAPI({400, "Validation Exception", "IPv4Address is required."});
  const Error outer = Error::Wrap("create failed: ", Error::Wrap("inner: ", api));

  EXPECT_EQ(
      outer.Text(),
      "create failed: inner: ruvo API error 400 (Validation Exception): IPv4Address is required.");
  // AsAPIError looks at the outermost error alone, while FindAPIError follows the causes. Two
  // wraps mean two Cause() steps to the same APIError object.
  EXPECT_EQ(outer.AsAPIError(), nullptr);
  EXPECT_EQ(outer.Cause().Cause().AsAPIError(), api.AsAPIError());
  const APIError* found = FindAPIError(outer);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->StatusCode, 400);
  EXPECT_EQ(found->Message, "IPv4Address is required.");
}

TEST(Error, PlainErrorsCarryNoAPIError) {
  const Error plain = Error::Wrap("failed to decode ruvo API response: ", Error::New("bad"));
  EXPECT_EQ(plain.Text(), "failed to decode ruvo API response: bad");
  EXPECT_EQ(plain.Cause().Text(), "bad");
  EXPECT_EQ(FindAPIError(plain), nullptr);
}

TEST(Error, AnUnknownOutcomeStaysFindableAndChangesNothingElse) {
  const Error decode = Error::Wrap("failed to decode ruvo API response: ", Error::New("bad"));
  const Error marked = Error::OutcomeUnknown(decode);
  EXPECT_EQ(marked.Text(), decode.Text());
  EXPECT_EQ(marked.Cause().Text(), "bad");
  EXPECT_TRUE(IsOutcomeUnknown(marked));
  EXPECT_TRUE(IsOutcomeUnknown(Error::Wrap("create: ", marked)));
  EXPECT_FALSE(IsOutcomeUnknown(decode)) << "the original is not changed";
  EXPECT_FALSE(IsOutcomeUnknown(Error::FromAPI({500, "Internal", "x"})));
  EXPECT_FALSE(IsOutcomeUnknown(Error()));
  // Marking a success must leave it a success.
  EXPECT_FALSE(Error::OutcomeUnknown(Error()));
}

}  // namespace
}  // namespace ruvo::client
