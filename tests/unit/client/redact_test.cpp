// What of a body may be shown: the API key and tokens never.
#include "internal/ruvoclient/redact.h"

#include <gtest/gtest.h>

namespace ruvo::client {
namespace {

TEST(RedactBody, HidesTheKeyAndEveryToken) {
  struct Case {
    const char* name;
    std::string body;
    std::string want;
  };
  const std::string key = "k3y-secret";
  // Tokens are found by member name, in whatever letter case and depth, and the entire value is
  // replaced by one string, even an object or a number. Null stays, which keeps an unset token
  // apart from a hidden one. The key is replaced wherever its text occurs, in member names and in
  // bodies that are not JSON too. The word "token" inside a value hides nothing.
  const Case cases[] = {
      {"domain token", R"({"id":1,"name":"zone.test","token":"tok-zone"})",
       R"({"id":1,"name":"zone.test","token":"[REDACTED]"})"},
      {"any letter case, nested in lists",
       R"({"domains":[{"Token":"a"},{"TOKEN":"b","accessToken":"c","api_key":"d"}]})",
       R"({"domains":[{"Token":"[REDACTED]"},{"TOKEN":"[REDACTED]","accessToken":"[REDACTED]","api_key":"[REDACTED]"}]})"},
      {"non-text token", R"({"token":{"value":"x"},"apiKey":12})",
       R"({"token":"[REDACTED]","apiKey":"[REDACTED]"})"},
      {"null token kept null", R"({"token":null})", R"({"token":null})"},
      {"key echoed in a message",
       R"({"exception":{"message":"key k3y-secret is not valid; k3y-secret"}})",
       R"({"exception":{"message":"key [REDACTED] is not valid; [REDACTED]"}})"},
      {"key as a member name", R"({"k3y-secret":1})", R"({"[REDACTED]":1})"},
      {"plain text body", "bad key k3y-secret", "bad key [REDACTED]"},
      {"other members untouched", R"({"hostname":"tokens.zone.test","content":"token"})",
       R"({"hostname":"tokens.zone.test","content":"token"})"},
      {"empty body", "", ""},
  };
  for (const Case& c : cases) {
    const std::string shown = redactBody(c.body, key);
    EXPECT_EQ(shown, c.want) << c.name;
    // Checked apart from the expected text, so a case whose own want held the key would still
    // fail.
    EXPECT_EQ(shown.find(key), std::string::npos) << c.name;
  }
}

// Hiding tokens does not depend on having a key: the JSON body still loses its token, and plain
// text comes back unchanged.
TEST(RedactBody, WithoutKeyOnlyTokensGo) {
  EXPECT_EQ(redactBody(R"({"token":"t","x":"y"})", ""), R"({"token":"[REDACTED]","x":"y"})");
  EXPECT_EQ(redactBody("plain", ""), "plain");
}

}  // namespace
}  // namespace ruvo::client
