// The fake service's data: domains and DNS records, with the service's own
// rules for storing and presenting records. Thread-safe: every member takes
// the store's lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fake_ruvo {

using JSON = nlohmann::ordered_json;

// Outcome of a store operation: either a JSON answer or a failure that the
// routes send as an exception envelope.
struct Outcome {
  int status = 200;
  JSON body;            // the answer on success
  std::string type;     // exception type on failure
  std::string message;  // exception message on failure

  bool ok() const { return status >= 200 && status <= 299; }
  static Outcome Success(JSON body, int status = 200) { return {status, std::move(body), {}, {}}; }
  static Outcome Failure(int status, std::string type, std::string message) {
    return {status, {}, std::move(type), std::move(message)};
  }
};

struct StoreOptions {
  bool requireAddress = true;  // refuse A and AAAA records without an address
  int64_t defaultTTL = 3600;
};

class Store {
 public:
  explicit Store(StoreOptions options);

  // Replaces all data. The seed holds "domains" (objects with at least "id"
  // and "name", returned as given) and "records" (objects with "domainId",
  // "recordType", optional "id", "nodeName", "content", "ttl", "state",
  // "group", "host"). Returns an error text, empty on success.
  std::string Seed(const JSON& seed);
  // zone.test (1, with addresses and a group), noaddr.test (2, neither) and
  // other.example (3), a few records in zone.test.
  static JSON DefaultSeed();

  Outcome ListDomains() const;
  Outcome GetDomain(int64_t domainID) const;
  Outcome GetRoot(const std::string& hostname) const;
  Outcome ListRecords(int64_t domainID) const;
  Outcome GetRecord(int64_t domainID, int64_t recordID) const;
  // recordID absent: create.
  Outcome UpsertRecord(int64_t domainID, std::optional<int64_t> recordID, const JSON& payload);
  Outcome DeleteRecord(int64_t domainID, int64_t recordID);

  JSON AllRecords() const;
  bool ForgetRecord(int64_t recordID);  // delete without any check

 private:
  struct Record {
    int64_t id = 0;
    int64_t domainID = 0;
    std::string nodeName;
    std::string recordType;
    std::string value;  // address, target or text as the type holds it
    int64_t ttl = 0;
    bool state = true;
    std::string group;
    std::string host;
    std::string updatedOn;
  };

  const JSON* findDomain(int64_t domainID) const;
  JSON present(const Record& record) const;
  Outcome domainNotFound() const;

  StoreOptions options_;
  mutable std::mutex mu_;
  std::map<int64_t, JSON> domains_;
  std::map<int64_t, Record> records_;
  int64_t nextRecordID_ = 1000;
};

}  // namespace fake_ruvo
