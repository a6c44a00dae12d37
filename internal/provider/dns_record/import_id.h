// The import IDs of ruvo_dns_record: the record's ID, "<domain ID>/<record
// ID>", or its name, "<hostname>/<TYPE>", with "/<content>" added to pick
// one of several records of that name and type (round robin).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/diag/diagnostics.h"
#include "internal/provider/dns_record/record_id.h"
#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// A record named by hostname, type and, optionally, content.
struct DNSRecordName {
  std::string hostname;  // trimmed, without a final "."
  client::RecordType type;
  // Everything after the second "/", as given (so it may hold "/"); its
  // value is compared in the form state holds (comparableContent).
  std::optional<std::string> content;
};

using DNSRecordImportID = std::variant<DNSRecordID, DNSRecordName>;

// Reads an import ID. One whose text before the first "/" holds a "." names
// a record; every other is a record ID, read by parseDNSRecordID. A text
// that is neither appends one "Invalid import ID" error, whose detail says
// what is wrong and shows every form, and gives nothing. Safe from any
// thread.
std::optional<DNSRecordImportID> parseDNSRecordImportID(std::string_view id,
                                                        framework::Diagnostics& diags);

// The import ID that names a record: "<hostname>/<TYPE>", and
// "/<content>" when `content` is given.
std::string formatDNSRecordName(std::string_view hostname, const client::RecordType& type,
                                const std::optional<std::string>& content);

}  // namespace ruvo::provider
