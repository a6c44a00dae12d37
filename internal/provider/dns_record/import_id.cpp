/*
 * Splits an import ID at its slashes and decides from the part before the first one whether it is
 * a name or a pair of IDs. A name is taken apart here and checked in order: hostname, type,
 * content. A pair of IDs goes to the record ID parser, whose errors are then reworded. Refusals
 * pass through refuse, which gives them one summary and the list of accepted forms.
 */
#include "internal/provider/dns_record/import_id.h"

#include <algorithm>

#include "framework/values/value.h"
#include "internal/provider/config_hostname.h"
#include "internal/provider/quote.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

constexpr std::string_view kSummary = "Invalid import ID";

// Every form, for the end of each refusal.
constexpr std::string_view kForms =
    "\n\nAn import ID is the record's ID, \"<domain_id>/<record_id>\" (for example \"12/345\"), "
    "or its name: \"<hostname>/<TYPE>\" (for example \"www.example.com/A\"), or "
    "\"<hostname>/<TYPE>/<content>\" to pick one of several records of that name and type (for "
    "example \"www.example.com/A/192.0.2.10\").";

// Returning nullopt_t lets a caller refuse and return in one statement, whatever optional it
// returns.
std::nullopt_t refuse(framework::Diagnostics& diags, const std::string& detail) {
  diags.AddError(std::string(kSummary), detail + std::string(kForms));
  return std::nullopt;
}

bool isRecordType(std::string_view type) {
  // Explicit ranges keep the test to ASCII in any locale: "AAAA" passes, "A-1" fails on the
  // hyphen.
  return !type.empty() && std::all_of(type.begin(), type.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// The hostname rule of the "hostname" attribute, its refusal as a clause.
std::optional<std::string> hostnameProblem(const std::string& hostname) {
  // The validator reports into a local list, so that its text can become part of a longer sentence
  // instead of a diagnostic of its own.
  framework::Diagnostics check;
  hostnameValidator()->Validate(framework::Path::Root("hostname"),
                                framework::Value::String(hostname), check);
  for (const framework::Diagnostic& d : check) {
    // The first error is enough; lesser severities do not make the hostname invalid.
    if (d.severity == framework::Severity::Error) return d.detail;
  }
  return std::nullopt;
}

std::optional<DNSRecordImportID> parseName(std::string_view id, std::string_view trimmed,
                                           framework::Diagnostics& diags) {
  const size_t firstSlash = trimmed.find('/');
  // Without a slash firstSlash is npos, and substr then yields the whole text as the hostname.
  std::string hostname(text::trimSpace(trimmed.substr(0, firstSlash)));
  if (hostname.ends_with('.')) hostname.pop_back();
  if (std::optional<std::string> problem = hostnameProblem(hostname)) {
    return refuse(diags, "The import ID " + quote(id) +
                             " does not begin with a valid hostname: " + *problem + ".");
  }
  const std::string example = quote(hostname + "/A");
  // This has to come before the next split: npos + 1 wraps to 0, and the hostname would be read as
  // the type.
  if (firstSlash == std::string_view::npos) {
    return refuse(diags, "The import ID " + quote(id) +
                             " names no record type after the hostname: " +
                             "expected \"<hostname>/<TYPE>\", for example " + example + ".");
  }
  const std::string_view afterHost = trimmed.substr(firstSlash + 1);
  const size_t secondSlash = afterHost.find('/');
  const std::string_view type = text::trimSpace(afterHost.substr(0, secondSlash));
  if (type.empty()) {
    return refuse(diags, "The import ID " + quote(id) +
                             " names no record type after the hostname: " +
                             "expected \"<hostname>/<TYPE>\", for example " + example + ".");
  }
  if (!isRecordType(type)) {
    return refuse(diags, "The record type " + quote(type) + " of import ID " + quote(id) +
                             " is not a record type: a type is letters and digits, such as A, "
                             "AAAA, CNAME, MX or TXT.");
  }
  DNSRecordName name{hostname, client::RecordType(type), std::nullopt};
  if (secondSlash != std::string_view::npos) {
    // The content is all that follows, slashes included.
    const std::string_view content = afterHost.substr(secondSlash + 1);
    if (text::trimSpace(content).empty()) {
      return refuse(diags, "The import ID " + quote(id) + " ends in an empty content: leave out " +
                               "the last \"/\" to import the one " + name.type.Text() +
                               " record of " + quote(hostname) + ", or give the content after it.");
    }
    // Blanks count only for the test above; the content itself is kept untrimmed.
    name.content = std::string(content);
  }
  return name;
}

}  // namespace

std::optional<DNSRecordImportID> parseDNSRecordImportID(std::string_view id,
                                                        framework::Diagnostics& diags) {
  const std::string_view trimmed = text::trimSpace(id);
  // A domain ID holds no ".", every hostname does.
  if (trimmed.substr(0, trimmed.find('/')).find('.') != std::string_view::npos) {
    return parseName(id, trimmed, diags);
  }
  // Errors are collected apart from diags so that each can be issued again with the accepted forms
  // added.
  framework::Diagnostics refused;
  const std::optional<DNSRecordID> recordID = parseDNSRecordID(id, kSummary, refused);
  if (recordID) return *recordID;
  for (const framework::Diagnostic& d : refused) refuse(diags, d.detail);
  return std::nullopt;
}

std::string formatDNSRecordName(std::string_view hostname, const client::RecordType& type,
                                const std::optional<std::string>& content) {
  std::string id = std::string(hostname) + "/" + type.Text();
  // Absent content adds no slash, since parseName refuses an ID that ends in an empty content.
  if (content) id += "/" + *content;
  return id;
}

}  // namespace ruvo::provider
