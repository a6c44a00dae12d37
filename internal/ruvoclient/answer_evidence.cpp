/*
 * Checks run on a success answer after it has been decoded, when the decoded fields alone can no
 * longer tell a real answer from zero values. The record checks, for one record or a list, both go
 * through mismatch, which returns the first reason found or nothing; the domain checks do the same
 * kind of tests inline. Each reason ends in withoutRecord, which builds and marks the error. An
 * empty Error means the answer passed. Callers pass in the description of the body, since the
 * decoded values no longer show what was received.
 */
#include "internal/ruvoclient/answer_evidence.h"

#include <optional>

#include "internal/ruvoclient/record_type.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::client {
namespace {

// An object with seven members shows the first five names, then ", and 2 more", which keeps the
// error text short for a large body.
constexpr size_t kMembersNamed = 5;

// The replace handler swaps invalid UTF-8 for the replacement character; the library's default
// handler would throw here, while an error is being described. Quotes and line breaks in the
// service's text come out escaped.
std::string quote(std::string_view text) {
  return JSON(std::string(text)).dump(-1, ' ', false, JSON::error_handler_t::replace);
}

std::string idText(int64_t domainID, int64_t recordID) {
  return std::to_string(domainID) + "/" + std::to_string(recordID);
}

// For a request "GET /dns/1/record/5" the text reads "Ruvo answered GET /dns/1/record/5 without
// the record: an empty object".
Error withoutRecord(std::string_view request, std::string_view what, std::string_view detail) {
  return Error::WithoutRecord(Error::New("Ruvo answered " + std::string(request) + " without the " +
                                         std::string(what) + ": " + std::string(detail)));
}

// The test is for exact zero values, without trimming: a type of one space is something received,
// and is reported by missingIdentity instead.
bool holdsNothingOfARecord(const DNSRecord& record) {
  return record.ID == 0 && record.DomainID == 0 && record.RecordType.empty() &&
         record.NodeName.empty() && record.Hostname.empty();
}

// The members that name a record, as the record has them.
std::string identityText(const DNSRecord& record) {
  std::string text = "type " + quote(record.RecordType);
  // An empty node name is left out when a hostname can stand for it, but shown as "" when there is
  // neither, so that the text shows what is lacking.
  if (!record.NodeName.empty() || record.Hostname.empty())
    text += ", node name " + quote(record.NodeName);
  if (!record.Hostname.empty()) text += ", hostname " + quote(record.Hostname);
  return text;
}

std::string recordText(const DNSRecord& record) {
  return "record " + idText(record.DomainID, record.ID) + " (" + identityText(record) + ")";
}

// What the record lacks of the members that identify one.
std::optional<std::string> missingIdentity(const DNSRecord& record) {
  // Blank text counts as missing, as the comparison in hasNodeName trims too.
  const bool noType = text::trimSpace(record.RecordType).empty();
  const bool noName =
      text::trimSpace(record.NodeName).empty() && text::trimSpace(record.Hostname).empty();
  if (noType && noName) return "a record type, node name or hostname";
  if (noType) return "a record type";
  if (noName) return "a node name or hostname";
  return std::nullopt;
}

// Whether the record carries the node name written: its own, or failing
// that the first labels of its hostname.
bool hasNodeName(const DNSRecord& record, std::string_view written) {
  const std::string want = text::toLower(text::trimSpace(written));
  const std::string node = text::toLower(text::trimSpace(record.NodeName));
  // An own node name decides alone, even if the hostname would match. An empty written name
  // matches only an empty node name; the hostname is not consulted, as there is no label to look
  // for.
  if (!node.empty() || want.empty()) return node == want;
  return text::toLower(text::trimSpace(record.Hostname)).starts_with(want + ".");
}

// Why `record` does not answer `asked`, or nothing when it does.
std::optional<std::string> mismatch(const DNSRecord& record, const RecordAsked& asked,
                                    std::string_view body) {
  // This comes first so that an empty answer is described by its body, not as a record with ID 0
  // in the wrong domain.
  if (holdsNothingOfARecord(record)) return std::string(body);
  if (record.ID <= 0) {
    return "a record without an ID (ID " + std::to_string(record.ID) + ", " + identityText(record) +
           ")";
  }
  if (record.DomainID != asked.domainID) {
    return recordText(record) + ", of another domain than " + std::to_string(asked.domainID);
  }
  // The ID was found positive above, so a new record needs no further test of it.
  if (asked.recordID != 0 && record.ID != asked.recordID) {
    return "another record, " + recordText(record) + ", in place of " +
           idText(asked.domainID, asked.recordID);
  }
  // Must precede the comparison with what was written, so that an absent type or name is reported
  // as absent and not as a different record.
  if (std::optional<std::string> missing = missingIdentity(record)) {
    return "record " + idText(record.DomainID, record.ID) + " without " + *missing;
  }
  if (asked.written != nullptr &&
      (RecordType(record.RecordType) != RecordType(asked.written->RecordType) ||
       !hasNodeName(record, asked.written->NodeName))) {
    return recordText(record) + ", not the one written (type " +
           quote(RecordType(asked.written->RecordType).Text()) + ", node name " +
           quote(text::trimSpace(asked.written->NodeName)) + ")";
  }
  return std::nullopt;
}

}  // namespace

std::string describeBody(const JSON& body) {
  if (body.is_null()) return "JSON null";
  if (!body.is_object()) return std::string("a JSON ") + body.type_name();
  if (body.empty()) return "an empty object";
  std::string text = "an object of ";
  size_t named = 0;
  for (const auto& [key, member] : body.items()) {
    // Tested before a name is added, so an object of exactly five members ends without a
    // remainder.
    if (named == kMembersNamed) {
      text += ", and " + std::to_string(body.size() - named) + " more";
      break;
    }
    text += (named++ == 0 ? "" : ", ") + quote(key);
  }
  return text;
}

Error checkRecordAnswer(const DNSRecord& record, const RecordAsked& asked, std::string_view body) {
  if (std::optional<std::string> why = mismatch(record, asked, body)) {
    return withoutRecord(asked.request, "record", *why);
  }
  return {};
}

Error checkRecordList(const std::vector<DNSRecord>& records, bool listed, const RecordAsked& asked,
                      std::string_view body) {
  // An absent list and an empty one both decode to no records; `listed` tells them apart. An empty
  // list that is present passes, since the loop has nothing to refuse.
  if (!listed) return withoutRecord(asked.request, "record list", body);
  for (size_t i = 0; i < records.size(); ++i) {
    // One bad entry refuses the whole list, counted from 0. The body's description would not tell
    // which entry is meant, so an empty entry gets a fixed text.
    if (std::optional<std::string> why =
            mismatch(records[i], asked, "an entry of no record member")) {
      return withoutRecord(asked.request, "record at entry " + std::to_string(i), *why);
    }
  }
  return {};
}

Error checkDomainAnswer(const Domain& domain, std::string_view request, int64_t domainID,
                        std::string_view body) {
  // As for records, an answer holding nothing is described by its body before the ID is compared.
  if (domain.ID == 0 && domain.Name.empty()) return withoutRecord(request, "domain", body);
  if (domain.ID != domainID) {
    return withoutRecord(request, "domain",
                         "another domain, " + std::to_string(domain.ID) + " (" +
                             quote(domain.Name) + "), in place of " + std::to_string(domainID));
  }
  if (text::trimSpace(domain.Name).empty()) {
    return withoutRecord(request, "domain",
                         "domain " + std::to_string(domain.ID) + " without a name");
  }
  return {};
}

Error checkDomainList(const std::vector<Domain>& domains, bool listed, std::string_view request,
                      std::string_view body) {
  if (!listed) return withoutRecord(request, "domain list", body);
  for (size_t i = 0; i < domains.size(); ++i) {
    const Domain& domain = domains[i];
    // No particular domain was asked for, so any positive ID will do; both values are shown,
    // whichever of them failed.
    if (domain.ID <= 0 || text::trimSpace(domain.Name).empty()) {
      return withoutRecord(request, "domain at entry " + std::to_string(i),
                           "ID " + std::to_string(domain.ID) + ", name " + quote(domain.Name));
    }
  }
  return {};
}

}  // namespace ruvo::client
