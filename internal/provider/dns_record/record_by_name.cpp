#include "internal/provider/dns_record/record_by_name.h"

#include <algorithm>
#include <string>

#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/quote.h"
#include "internal/provider/record_content/canonical_content.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// Longer content is shown cut short, and picked by ID rather than typed.
constexpr size_t kShownContent = 100;

using Records = std::vector<const client::DNSRecord*>;

// A host name trimmed and without its final ".".
std::string_view bareName(std::string_view name) {
  name = text::trimSpace(name);
  if (name.ends_with('.')) name.remove_suffix(1);
  return name;
}

std::string hostnameOf(const client::DNSRecord& record, const client::RootDomain& root) {
  if (!text::trimSpace(record.Hostname).empty()) return std::string(record.Hostname);
  if (record.NodeName.empty()) return root.Name;
  return record.NodeName + "." + root.Name;
}

client::RecordType typeOf(const client::DNSRecord& record) {
  return client::RecordType(record.RecordType);
}

// The content as the import's state holds it.
std::string stateContent(const client::DNSRecord& record) {
  return normalizeRecordContentForState(typeOf(record), record.Content, false, record.Host).Get();
}

std::optional<std::string> comparable(const client::DNSRecord& record) {
  return comparableContent(typeOf(record), record.Content, record.Host);
}

bool typable(std::string_view content) {
  return content.size() <= kShownContent &&
         std::none_of(content.begin(), content.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The import ID that picks `record` among `atName`, the records at its
// name: its name and type when it is the only one of its type there, else
// with its content when that is short and no other record of the type has
// the same value, else its ID.
std::string pickingID(const client::DNSRecord& record, const Records& atName,
                      std::string_view hostname) {
  const client::RecordType type = typeOf(record);
  Records sameType;
  for (const client::DNSRecord* other : atName) {
    if (typeOf(*other) == type) sameType.push_back(other);
  }
  if (sameType.size() == 1) return formatDNSRecordName(hostname, type, std::nullopt);
  const std::optional<std::string> value = comparable(record);
  const std::string content = stateContent(record);
  const bool unique = std::count_if(sameType.begin(), sameType.end(), [&](const auto* other) {
                        return comparable(*other) == value;
                      }) == 1;
  if (value && unique && typable(content) && comparableContent(type, content, "") == value) {
    return formatDNSRecordName(hostname, type, content);
  }
  return formatDNSRecordID({.domainID = record.DomainID, .recordID = record.ID});
}

// One line per record: its type, ID, content and the import ID to use.
std::string listed(const Records& records, const Records& atName, std::string_view hostname) {
  std::string out;
  for (const client::DNSRecord* record : records) {
    std::string content = stateContent(*record);
    if (content.size() > kShownContent) content = content.substr(0, kShownContent) + "...";
    out += "\n  - " + typeOf(*record).Text() + " record " +
           formatDNSRecordID({.domainID = record->DomainID, .recordID = record->ID}) +
           ", content " + quote(content) + ": import ID " +
           quote(pickingID(*record, atName, hostname));
  }
  return out;
}

}  // namespace

std::optional<DNSRecordID> pickRecordByName(const std::vector<client::DNSRecord>& zone,
                                            const client::RootDomain& root,
                                            const DNSRecordName& name, std::string_view importID,
                                            framework::Diagnostics& diags) {
  Records atName, matches;
  const std::optional<std::string> wanted =
      name.content ? comparableContent(name.type, *name.content, "") : std::nullopt;
  for (const client::DNSRecord& record : zone) {
    if (!text::equalFold(bareName(hostnameOf(record, root)), name.hostname)) continue;
    atName.push_back(&record);
    if (typeOf(record) == name.type && (!name.content || comparable(record) == wanted)) {
      matches.push_back(&record);
    }
  }
  if (matches.size() == 1) {
    return DNSRecordID{.domainID = matches.front()->DomainID, .recordID = matches.front()->ID};
  }

  const std::string& type = name.type.Text();
  std::string subject = "The import ID " + quote(importID) + " names the " + type + " record at " +
                        quote(name.hostname);
  if (name.content) subject += " with the content " + quote(*name.content);
  if (!matches.empty()) {
    std::string detail = "Ruvo holds " + std::to_string(matches.size()) + " " + type +
                         " records at " + quote(name.hostname);
    detail += name.content ? " with this content; import one of them by its ID:"
                           : "; add the content of the one to import to the import ID, or "
                             "import it by its ID:";
    diags.AddError("Several Ruvo DNS records match the import ID",
                   detail + listed(matches, atName, name.hostname));
    return std::nullopt;
  }
  std::string detail;
  if (atName.empty()) {
    detail = subject + ", but Ruvo holds no record at that name in the zone " + quote(root.Name) +
             " (domain ID " + std::to_string(root.ID) + ").";
  } else {
    const bool typeHeld = std::any_of(atName.begin(), atName.end(), [&](const auto* record) {
      return typeOf(*record) == name.type;
    });
    detail = subject + ", but Ruvo holds " +
             (typeHeld ? "none with that content" : "no " + type + " record") +
             " there. At that name it holds:" + listed(atName, atName, name.hostname);
  }
  diags.AddError("No Ruvo DNS record matches the import ID", detail);
  return std::nullopt;
}

}  // namespace ruvo::provider
