#include "internal/ruvoclient/api_exception.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

// `want` is nullopt when the parser must find no envelope, which differs from an APIError with
// empty fields: {"exception":{}} still yields {0, "", ""}.
struct ExceptionCase {
  const char* payload;
  std::optional<APIError> want;
};

TEST(ParseAPIException, FindsTheEnvelopeInEitherForm) {
  const ExceptionCase cases[] = {
      // Nested: taken as it is.
      {R"({"statusCode":200,"exception":{"statusCode":404,"type":"Not Found","message":"gone"}})",
       APIError{404, "Not Found", "gone"}},
      {R"({"exception":{}})", APIError{0, "", ""}},
      {R"({"exception":{"type":"T"},"statusCode":1,"type":"outer","message":"outer"})",
       APIError{0, "T", ""}},
      {R"({"Exception":{"StatusCode":400,"TYPE":"V","Message":"m"}})", APIError{400, "V", "m"}},
      {R"({"exception":{"statusCode":409,"type":"C","message":"m","extra":[1]}})",
       APIError{409, "C", "m"}},
      // Top level: needs a non-zero status and a non-empty type.
      {R"({"statusCode":400,"type":"validation exception","message":"content is required"})",
       APIError{400, "validation exception", "content is required"}},
      {R"({"statusCode":-1,"type":" "})", APIError{-1, " ", ""}},
      {R"({"statusCode":400,"type":"","message":"m"})", std::nullopt},
      {R"({"statusCode":400,"message":"m"})", std::nullopt},
      {R"({"statusCode":0,"type":"T","message":"m"})", std::nullopt},
      {R"({"statusCode":200,"exception":null})", std::nullopt},
      // Not an envelope at all.
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"<html>error</html>", std::nullopt},
      {"null", std::nullopt},
      {R"([{"exception":{"statusCode":1}}])", std::nullopt},
      {R"("text")", std::nullopt},
      {R"({"exception":"boom"})", std::nullopt},
      {R"({"statusCode":"400","exception":{"statusCode":400,"type":"T"}})", std::nullopt},
      {R"({"exception":{"statusCode":1.5,"type":"T"}})", std::nullopt},
      {R"({"statusCode":400,"type":7})", std::nullopt},
      {R"({"exception":{"statusCode":400,"type":"T"}} trailing)", std::nullopt},
  };
  for (const ExceptionCase& c : cases) {
    std::optional<APIError> got = parseAPIException(c.payload);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.payload;
    if (!got) continue;
    EXPECT_EQ(got->StatusCode, c.want->StatusCode) << c.payload;
    EXPECT_EQ(got->Type, c.want->Type) << c.payload;
    EXPECT_EQ(got->Message, c.want->Message) << c.payload;
  }
}

}  // namespace
}  // namespace ruvo::client
