/*
 * Checks how a client error is turned into the heading of a diagnostic and when it counts as "not
 * found". Both functions look through wrapped errors to the status the API returned, but they
 * differ on 404: the summary also wants a fitting type text, while isNotFound goes by the status
 * alone.
 */
#include "internal/provider/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::provider {
namespace {

// The message is fixed because the cases vary just the status and type.
client::Error apiError(int64_t status, std::string type) {
  return client::Error::FromAPI({status, std::move(type), "message"});
}

struct SummaryCase {
  std::string name;
  client::Error err;
  std::string want;
};

TEST(DiagnosticSummary, NamesAuthenticationAndNotFoundFailures) {
  const std::string base = "Unable to read Ruvo DNS record";
  // For 404 the type must contain "not found" in any letter case, so "NotFound" without the blank
  // gets no suffix. The same words on a 400 don't count either.
  const SummaryCase cases[] = {
      {"401", apiError(401, "Unauthorized"), base + " (authentication failed)"},
      {"403 any type", apiError(403, ""), base + " (authentication failed)"},
      {"404 blanks around", apiError(404, " Not Found "), base + " (not found)"},
      {"404 inside type", apiError(404, "Record not found"), base + " (not found)"},
      {"404 no blank", apiError(404, "NotFound"), base},
      {"404 empty type", apiError(404, ""), base},
      {"400", apiError(400, "not found"), base},
      {"409", apiError(409, "Conflict"), base},
      {"500", apiError(500, "Internal"), base},
      {"transport failure", client::Error::New("connection refused"), base},
      {"no error", client::Error(), base},
      {"wrapped 404", client::Error::Wrap("fetch: ", apiError(404, "NOT FOUND")),
       base + " (not found)"},
      {"wrapped twice 401",
       client::Error::Wrap("outer: ", client::Error::Wrap("inner: ", apiError(401, "x"))),
       base + " (authentication failed)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diagnosticSummary(base, c.err), c.want) << c.name;
  }
}

TEST(IsNotFound, OnlyTheServicesOwn404) {
  EXPECT_TRUE(isNotFound(apiError(404, "Not Found")));
  EXPECT_TRUE(isNotFound(apiError(404, "")));
  EXPECT_TRUE(isNotFound(client::Error::Wrap("read: ", apiError(404, "x"))));
  EXPECT_FALSE(isNotFound(apiError(410, "Gone")));
  // Mentions 404 in its text but carries no API status, so the message must not be parsed.
  EXPECT_FALSE(isNotFound(client::Error::New("ruvo API returned status 404")));
  EXPECT_FALSE(isNotFound(client::Error()));
}

}  // namespace
}  // namespace ruvo::provider
