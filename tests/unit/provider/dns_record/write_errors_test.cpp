#include "internal/provider/dns_record/write_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::provider {
namespace {

client::Error apiError(int64_t status, std::string type, std::string message) {
  return client::Error::FromAPI({status, std::move(type), std::move(message)});
}

TEST(IsUnsupportedEmptyContentError, AcceptsOnlyTheMissingAddressValidationFailure) {
  const std::string validation = "Validation Exception";
  struct Case {
    std::string name;
    client::Error err;
    bool want;
  };
  const Case cases[] = {
      {"400 IPv4", apiError(400, validation, "IPv4Address is required."), true},
      {"505 IPv6", apiError(505, validation, "IPv6Address is required"), true},
      {"500", apiError(500, validation, "IPv4Address is required."), false},
      {"422", apiError(422, validation, "IPv4Address is required."), false},
      {"type with blanks and case",
       apiError(400, "  VALIDATION exception\t", "Content is required."), true},
      {"type without blank", apiError(400, "ValidationException", "IPv4Address is required."),
       false},
      {"phrase inside message", apiError(400, validation, "Record: content is required for A"),
       true},
      {"Invalid.", apiError(400, validation, "Invalid."), true},
      {"invalid", apiError(400, validation, "invalid"), true},
      {"blanks then one period", apiError(400, validation, "  INVALID ."), true},
      {"period then blank", apiError(400, validation, "Invalid. "), false},
      {"two periods", apiError(400, validation, "Invalid.."), false},
      {"Invalid request", apiError(400, validation, "Invalid request"), false},
      {"Invalid IP address.", apiError(400, validation, "Invalid IP address."), true},
      {"other message", apiError(400, validation, "Hostname is required."), false},
      {"wrapped", client::Error::Wrap("create: ", apiError(400, validation, "Invalid.")), true},
      {"plain error", client::Error::New("ruvo API returned status 400: IPv4Address is required."),
       false},
      {"no error", client::Error(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isUnsupportedEmptyContentError(c.err), c.want) << c.name;
  }
}

TEST(AddDNSRecordWriteDiagnostic, NamesOperationTypeAndContent) {
  const client::Error refused = apiError(400, "Validation Exception", "IPv4Address is required.");
  const std::string refusedText =
      "ruvo API error 400 (Validation Exception): IPv4Address is required.";
  struct Case {
    std::string name;
    std::string operation;
    std::string type;
    std::optional<std::string> content;
    client::Error err;
    std::string summary;
    std::string detail;
  };
  const Case cases[] = {
      // The error's own period stays, so two periods stand in a row.
      {"create omitted", "create", " a ", std::nullopt, refused, "Unable to create Ruvo DNS record",
       refusedText +
           ". Ruvo rejected this create request for record type \"A\" where content was omitted."},
      {"update set to", "update", "aaaa", std::string("x\"y"), refused,
       "Unable to update Ruvo DNS record",
       refusedText + ". Ruvo rejected this update request for record type \"AAAA\" where content "
                     "was set to \"x\\\"y\"."},
      {"authentication", "create", "TXT", std::string("v=spf1"),
       client::Error::Wrap("create: ", apiError(401, "Unauthorized", "bad key")),
       "Unable to create Ruvo DNS record (authentication failed)",
       "create: ruvo API error 401 (Unauthorized): bad key. Ruvo rejected this create request for "
       "record type \"TXT\" where content was set to \"v=spf1\"."},
      {"not found", "update", "A", std::string("192.0.2.10"), apiError(404, "Not Found", "gone"),
       "Unable to update Ruvo DNS record (not found)",
       "ruvo API error 404 (Not Found): gone. Ruvo rejected this update request for record type "
       "\"A\" where content was set to \"192.0.2.10\"."},
      {"no API error", "create", "A", std::nullopt, client::Error::New("connection refused"),
       "Unable to create Ruvo DNS record", "connection refused"},
  };
  for (const auto& c : cases) {
    framework::Diagnostics diags;
    addDNSRecordWriteDiagnostic(c.operation, client::RecordType(c.type), c.content, c.err, diags);
    ASSERT_EQ(diags.size(), 1u) << c.name;
    EXPECT_EQ(diags[0].severity, framework::Severity::Error) << c.name;
    EXPECT_EQ(diags[0].summary, c.summary) << c.name;
    EXPECT_EQ(diags[0].detail, c.detail) << c.name;
    EXPECT_FALSE(diags[0].path.has_value()) << c.name;
  }
}

TEST(AddDNSRecordCreateDiagnostic, SaysWhatBecomesOfARecordWhoseCreateAnswerWasLost) {
  const client::CreateDNSRecordRequest req{.RecordType = "TXT", .Content = "v"};
  const client::RootDomain root{7, "zone.test"};
  const std::string recovery =
      "\n\nThe request may have reached Ruvo with no answer that shows what it did, and the record "
      "for "
      "hostname \"www.zone.test\" was not found among the records of root domain \"zone.test\" "
      "(domain ID 7) afterwards. If Ruvo holds it after all, the next apply does not create it a "
      "second time: it fails naming the record's ID, to import it by (terraform import <address "
      "of this resource> 7/<record ID>).";
  const std::string timeout = "POST \"https://api.example.test/dns/7/record\": Timeout was reached";
  struct Case {
    std::string name;
    client::Error err;
    std::string detail;
  };
  const Case cases[] = {
      {"answer lost", client::Error::OutcomeUnknown(client::Error::New(timeout)),
       timeout + recovery},
      {"not sent", client::Error::New("POST \"u\": Couldn't connect to server"),
       "POST \"u\": Couldn't connect to server"},
      {"refused by the service", apiError(400, "Validation Exception", "Content is required."),
       "ruvo API error 400 (Validation Exception): Content is required.. Ruvo rejected this create "
       "request for record type \"TXT\" where content was set to \"v\"."},
  };
  for (const auto& c : cases) {
    framework::Diagnostics diags;
    addDNSRecordCreateDiagnostic(req, root, "www.zone.test", c.err, diags);
    ASSERT_EQ(diags.size(), 1u) << c.name;
    EXPECT_EQ(diags[0].summary, "Unable to create Ruvo DNS record") << c.name;
    EXPECT_EQ(diags[0].detail, c.detail) << c.name;
  }
}

}  // namespace
}  // namespace ruvo::provider
