/*
 * Holds domains and DNS records in two maps ordered by ID and answers reads and writes on them,
 * mostly as an Outcome. Domains stay the JSON they were seeded with, while records are unpacked
 * into fields and turned back into JSON by present. A write checks its payload before taking the
 * lock, then works on a copy of the record, so a refused write leaves the stored data as it was.
 * findDomain and present read the maps without locking, so their callers must already hold mu_.
 */
#include "tests/fake_ruvo/store.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <sstream>

namespace fake_ruvo {
namespace {

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // signed char gives bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills the local tm, so concurrent calls do not share the static buffer of gmtime. The
  // time is UTC, as the "Z" in the format says.
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Types whose content present shows as a whole zone line, with host name, TTL and class before the
// value. Others, such as SRV, NS and CAA, show the bare value.
bool zoneLineType(const std::string& type) {
  return type == "A" || type == "AAAA" || type == "CNAME" || type == "MX" || type == "TXT";
}

// An empty name stays empty instead of turning into ".", the DNS root.
std::string withTrailingDot(std::string name) {
  if (!name.empty() && name.back() != '.') name += '.';
  return name;
}

std::vector<std::string> blankSeparated(const std::string& text) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// Content as the service stores it for the types whose content has fields:
// one blank between them, a target name in lower case with the final dot, a
// CAA tag in lower case and its value in quotes. Content of another shape is
// kept as sent, as is every other type's.
std::string storedContent(const std::string& type, const std::string& content) {
  std::vector<std::string> fields = blankSeparated(content);
  // The number of fields a complete value has when its last field is a target name, 0 for types
  // without one. As MX, "10 Mail.Zone.test" has the expected 2 fields and becomes "10
  // mail.zone.test.".
  const size_t targetFields = type == "MX"                    ? 2
                              : type == "SRV"                 ? 4
                              : type == "NS" || type == "PTR" ? 1
                                                              : 0;
  if (targetFields > 0 && fields.size() == targetFields) {
    fields.back() = withTrailingDot(lower(fields.back()));
  } else if (type == "CAA" && fields.size() >= 3) {
    // The value is cut from the original text, not joined from the fields, so that blanks inside
    // it survive. For 0 ISSUE "ca.test; x=1" the flags end at 1 and the tag at 7, and the rest is
    // kept as the value although it was split into two fields.
    const size_t flagsEnd = content.find(fields[0]) + fields[0].size();
    const size_t tagEnd = content.find(fields[1], flagsEnd) + fields[1].size();
    // The third field guarantees a character after the tag that is not blank, so substr gets a
    // valid position and front() has something to read.
    std::string value = content.substr(content.find_first_not_of(" \t", tagEnd));
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    if (value.front() != '"') value = '"' + value + '"';
    fields = {fields[0], lower(fields[1]), value};
  } else {
    return content;
  }
  std::string out;
  for (const std::string& field : fields) out += (out.empty() ? "" : " ") + field;
  return out;
}

// The payload members a write may carry, with their JSON types checked.
struct WriteFields {
  std::string nodeName, recordType, content, ipv4Address, ipv6Address, group, host;
  // Optional, so that a missing ttl or state can be told from one sent as 0 or false and can take
  // its default.
  std::optional<int64_t> ttl;
  std::optional<bool> state;
};

// Stops at the first member of a wrong type, so `out` may be partly filled when an error text
// comes back. A null counts as a wrong type, not as absent; unknown members are skipped.
std::string readWriteFields(const JSON& payload, WriteFields& out) {
  for (const auto& [key, value] : payload.items()) {
    std::string* text = key == "nodeName"      ? &out.nodeName
                        : key == "recordType"  ? &out.recordType
                        : key == "content"     ? &out.content
                        : key == "ipv4Address" ? &out.ipv4Address
                        : key == "ipv6Address" ? &out.ipv6Address
                        : key == "group"       ? &out.group
                        : key == "host"        ? &out.host
                                               : nullptr;
    if (text != nullptr) {
      if (!value.is_string()) return key + " must be a string.";
      *text = value.get<std::string>();
    } else if (key == "ttl") {
      if (!value.is_number_integer()) return "ttl must be an integer.";
      out.ttl = value.get<int64_t>();
    } else if (key == "state") {
      if (!value.is_boolean()) return "state must be a boolean.";
      out.state = value.get<bool>();
    }
  }
  return {};
}

}  // namespace

Store::Store(StoreOptions options) : options_(options) {}

JSON Store::DefaultSeed() {
  return JSON::parse(R"({
    "domains": [
      {"id": 1, "name": "zone.test", "unicodeName": "zone.test", "token": "tok-zone",
       "state": "active", "group": "grp", "ipv4Address": "192.0.2.1", "ipv6Address": "2001:db8::1",
       "ttl": 3600, "ipv4": true, "ipv6": true, "ipv4WildcardAlias": false,
       "ipv6WildcardAlias": false, "allowZoneTransfer": false, "dnssec": false,
       "createdOn": "2024-01-01T00:00:00Z", "updatedOn": "2024-01-02T00:00:00Z"},
      {"id": 2, "name": "noaddr.test", "unicodeName": "noaddr.test", "token": "tok-noaddr",
       "state": "active", "ttl": 3600, "createdOn": "2024-01-01T00:00:00Z",
       "updatedOn": "2024-01-01T00:00:00Z"},
      {"id": 3, "name": "other.example", "unicodeName": "other.example", "token": "tok-other",
       "state": "active", "group": "other", "ipv4Address": "198.51.100.1", "ttl": 600,
       "ipv4": true, "createdOn": "2024-01-01T00:00:00Z", "updatedOn": "2024-01-01T00:00:00Z"}
    ],
    "records": [
      {"id": 100, "domainId": 1, "nodeName": "www", "recordType": "A", "content": "192.0.2.10", "ttl": 300},
      {"id": 101, "domainId": 1, "nodeName": "", "recordType": "MX", "content": "10 mail.zone.test.", "ttl": 3600},
      {"id": 102, "domainId": 1, "nodeName": "_sip._tcp", "recordType": "SRV", "content": "10 60 5060 sip.zone.test.", "ttl": 3600}
    ]
  })");
}

// Collects the new data in locals and installs it only once all of it has been checked, so a bad
// seed leaves the old data in place. The function-level try turns a JSON type error, such as a ttl
// given as text, into the returned error text.
std::string Store::Seed(const JSON& seed) try {
  // This also refuses text that is not JSON: main parses without exceptions, which yields a
  // discarded value that is no object.
  if (!seed.is_object()) return "seed must be an object";
  std::map<int64_t, JSON> domains;
  for (const JSON& domain : seed.value("domains", JSON::array())) {
    if (!domain.contains("id") || !domain["id"].is_number_integer() || !domain.contains("name")) {
      return "every domain needs an integer \"id\" and a \"name\"";
    }
    // Of two domains with the same ID, the later one stays.
    domains[domain["id"].get<int64_t>()] = domain;
  }
  std::vector<Record> seeded;
  for (const JSON& item : seed.value("records", JSON::array())) {
    Record record;
    record.domainID = item.value("domainId", int64_t{0});
    if (domains.count(record.domainID) == 0) return "record of an unknown domain";
    record.id = item.value("id", int64_t{0});
    record.nodeName = lower(item.value("nodeName", std::string()));
    record.recordType = upper(item.value("recordType", std::string()));
    // Kept as given: the rules of storedContent apply to writes, not to seeds.
    record.value = item.value("content", std::string());
    record.ttl = item.value("ttl", options_.defaultTTL);
    record.state = item.value("state", true);
    record.group = item.value("group", std::string());
    record.host = item.value("host", std::string());
    // A CNAME takes its value from "host"; any "content" in the seed is dropped.
    if (record.recordType == "CNAME") record.value = withTrailingDot(record.host);
    record.updatedOn = "2024-01-02T00:00:00Z";
    seeded.push_back(std::move(record));
  }

  std::lock_guard lock(mu_);
  // IDs keep increasing across seeds, as a real service never reuses one.
  for (const Record& record : seeded) nextRecordID_ = std::max(nextRecordID_, record.id + 1);
  domains_ = std::move(domains);
  records_.clear();
  for (Record& record : seeded) {
    // Numbers are handed out only after the counter has passed every given ID, so they cannot
    // collide with one. On a fresh store, a seed with IDs 100 and 1500 moves the counter from 1000
    // to 1501, the first number given to a record without an ID.
    if (record.id == 0) record.id = nextRecordID_++;
    records_[record.id] = std::move(record);
  }
  return {};
} catch (const JSON::exception& e) {
  return e.what();
}

// The pointer leads into domains_ and is good only while the caller holds mu_, since Seed replaces
// the map.
const JSON* Store::findDomain(int64_t domainID) const {
  auto it = domains_.find(domainID);
  return it == domains_.end() ? nullptr : &it->second;
}

Outcome Store::domainNotFound() const {
  return Outcome::Failure(404, "Not Found", "Domain not found.");
}

JSON Store::present(const Record& record) const {
  // at() throws for an unknown ID, but a record is stored only after its domain was found, and
  // Seed replaces both maps under one lock.
  const std::string domainName = domains_.at(record.domainID).value("name", std::string());
  const std::string hostname =
      record.nodeName.empty() ? domainName : record.nodeName + "." + domainName;
  std::string content = record.value;
  if (zoneLineType(record.recordType) && !record.value.empty()) {
    content = hostname + ". " + std::to_string(record.ttl) + " IN " + record.recordType + " " +
              record.value;
  }
  JSON out = JSON::object();
  out["id"] = record.id;
  out["domainId"] = record.domainID;
  out["domainName"] = domainName;
  out["nodeName"] = record.nodeName;
  out["hostname"] = hostname;
  out["recordType"] = record.recordType;
  out["state"] = record.state;
  out["ttl"] = record.ttl;
  out["content"] = content;
  out["updatedOn"] = record.updatedOn;
  out["group"] = record.group;
  // A CNAME shows its stored target with the final dot, not the host as it was sent.
  out["host"] = record.recordType == "CNAME" ? record.value : record.host;
  return out;
}

Outcome Store::ListDomains() const {
  std::lock_guard lock(mu_);
  JSON domains = JSON::array();
  for (const auto& [id, domain] : domains_) domains.push_back(domain);
  return Outcome::Success({{"statusCode", 200}, {"domains", domains}});
}

Outcome Store::GetDomain(int64_t domainID) const {
  std::lock_guard lock(mu_);
  const JSON* domain = findDomain(domainID);
  if (domain == nullptr) return domainNotFound();
  // ordered_json keeps insertion order, so statusCode comes first and the domain's members follow.
  JSON out = {{"statusCode", 200}};
  out.update(*domain);
  return Outcome::Success(out);
}

Outcome Store::GetRoot(const std::string& hostname) const {
  std::string host = lower(hostname);
  if (!host.empty() && host.back() == '.') host.pop_back();
  std::lock_guard lock(mu_);
  const JSON* best = nullptr;
  std::string bestName;
  for (const auto& [id, domain] : domains_) {
    const std::string name = lower(domain.value("name", std::string()));
    // A suffix counts only at a label border: "a.zone.test" belongs to zone.test, but
    // "myzone.test" does not, as the character before the suffix is no dot.
    const bool matches =
        host == name || (host.size() > name.size() &&
                         host.compare(host.size() - name.size(), name.size(), name) == 0 &&
                         host[host.size() - name.size() - 1] == '.');
    // The longest match wins, so a domain dev.zone.test goes before zone.test. A domain with an
    // empty name is never chosen, because its length cannot exceed that of bestName.
    if (matches && name.size() > bestName.size()) best = &domain, bestName = name;
  }
  if (best == nullptr)
    return Outcome::Failure(404, "Not Found", "No root domain found for hostname.");
  // The extra 1 drops the dot between node and domain: "a.b.zone.test" has 13 characters, and 13 -
  // 9 - 1 leaves "a.b".
  const std::string node =
      host == bestName ? "" : host.substr(0, host.size() - bestName.size() - 1);
  return Outcome::Success({{"statusCode", 200},
                           {"id", (*best)["id"]},
                           {"hostname", hostname},
                           {"domainName", (*best)["name"]},
                           {"node", node}});
}

Outcome Store::ListRecords(int64_t domainID) const {
  std::lock_guard lock(mu_);
  if (findDomain(domainID) == nullptr) return domainNotFound();
  JSON records = JSON::array();
  for (const auto& [id, record] : records_) {
    if (record.domainID == domainID) records.push_back(present(record));
  }
  return Outcome::Success({{"statusCode", 200}, {"dnsRecords", records}});
}

Outcome Store::GetRecord(int64_t domainID, int64_t recordID) const {
  std::lock_guard lock(mu_);
  if (findDomain(domainID) == nullptr) return domainNotFound();
  auto it = records_.find(recordID);
  // A record of another domain is answered as if it did not exist.
  if (it == records_.end() || it->second.domainID != domainID) {
    return Outcome::Failure(404, "Not Found", "DNS record not found.");
  }
  JSON out = {{"statusCode", 200}};
  out.update(present(it->second));
  return Outcome::Success(out);
}

Outcome Store::UpsertRecord(int64_t domainID, std::optional<int64_t> recordID,
                            const JSON& payload) {
  if (!payload.is_object())
    return Outcome::Failure(400, "Bad Request", "The request body must be a JSON object.");
  WriteFields fields;
  if (std::string problem = readWriteFields(payload, fields); !problem.empty()) {
    return Outcome::Failure(400, "Validation Exception", problem);
  }
  // The type is required on updates too, although other fields may be left out there.
  const std::string recordType = upper(fields.recordType);
  if (recordType.empty())
    return Outcome::Failure(400, "Validation Exception", "Record type is required.");

  std::lock_guard lock(mu_);
  if (findDomain(domainID) == nullptr) return domainNotFound();
  const Record* existing = nullptr;
  if (recordID) {
    auto it = records_.find(*recordID);
    if (it == records_.end() || it->second.domainID != domainID) {
      return Outcome::Failure(404, "Not Found", "DNS record not found.");
    }
    existing = &it->second;
  }
  // An update keeps every field its payload leaves out, as the service does;
  // only an address is never taken over.
  Record record = existing != nullptr ? *existing : Record{};
  // True when the payload decides the field: always on creation, where a missing member gets its
  // default, but on an update only for members it contains. An update with just recordType,
  // content and ttl thus keeps nodeName, state, group and host.
  const auto given = [&](const char* key) { return existing == nullptr || payload.contains(key); };
  if (given("nodeName")) record.nodeName = lower(fields.nodeName);
  if (given("ttl")) record.ttl = fields.ttl.value_or(options_.defaultTTL);
  if (given("state")) record.state = fields.state.value_or(true);
  if (given("group")) record.group = fields.group;
  if (given("host")) record.host = fields.host;
  // The stored value may stand in for a missing host or content only while the type stays the
  // same. Turning an MX into a TXT without content is refused, as the old value belongs to the
  // other type.
  const bool sameType = existing != nullptr && existing->recordType == recordType;
  record.recordType = recordType;
  if (recordType == "A" || recordType == "AAAA") {
    const bool v4 = recordType == "A";
    // Assigned even when empty: with requireAddress off, an update without an address clears the
    // stored one.
    record.value = v4 ? fields.ipv4Address : fields.ipv6Address;
    if (record.value.empty() && options_.requireAddress) {
      return Outcome::Failure(400, "Validation Exception",
                              v4 ? "IPv4Address is required." : "IPv6Address is required.");
    }
  } else if (recordType == "CNAME") {
    if (!fields.host.empty()) {
      record.value = withTrailingDot(fields.host);
    } else if (!sameType) {
      return Outcome::Failure(400, "Validation Exception", "Host is required.");
    }
  } else if (!fields.content.empty()) {
    record.value = storedContent(recordType, fields.content);
  } else if (!sameType) {
    return Outcome::Failure(400, "Validation Exception", "Content is required.");
  }
  record.updatedOn = now();
  record.domainID = domainID;
  // The number is taken after the last check, so a refused creation uses none up.
  record.id = recordID ? *recordID : nextRecordID_++;
  records_[record.id] = record;
  JSON out = {{"statusCode", recordID ? 200 : 201}};
  out.update(present(record));
  return Outcome::Success(out, recordID ? 200 : 201);
}

Outcome Store::DeleteRecord(int64_t domainID, int64_t recordID) {
  std::lock_guard lock(mu_);
  if (findDomain(domainID) == nullptr) return domainNotFound();
  auto it = records_.find(recordID);
  if (it == records_.end() || it->second.domainID != domainID) {
    return Outcome::Failure(404, "Not Found", "DNS record not found.");
  }
  // The counter is left alone, so the ID is not handed out again.
  records_.erase(it);
  return Outcome::Success({{"statusCode", 200}, {"message", "DNS record deleted."}});
}

// Covers the records of all domains in ID order, as a bare array instead of an Outcome.
JSON Store::AllRecords() const {
  std::lock_guard lock(mu_);
  JSON records = JSON::array();
  for (const auto& [id, record] : records_) records.push_back(present(record));
  return records;
}

// The result tells whether a record had that ID.
bool Store::ForgetRecord(int64_t recordID) {
  std::lock_guard lock(mu_);
  return records_.erase(recordID) > 0;
}

}  // namespace fake_ruvo
