// The Ruvo REST API client: authenticated JSON requests, the service's
// typed errors, and the domain and DNS record endpoints.
//
// A Client is immutable after New() and safe for concurrent use by any
// number of threads; connections to the service are reused across calls.
// Every operation takes the caller's stop token: once a stop is requested
// no further request is sent and a read in flight is cancelled, while a
// write already sent waits for its answer, so that no change made at the
// service goes unrecorded.
//
// Transient failures are retried within a budget (retry.h): throttling,
// gateway errors and failed connections, a create only where the service
// cannot have acted on it. Every request passes one Pacer (pacer.h), which
// slows the whole client down after the service throttles it. Until the
// service has answered one request, requests go one at a time; once it
// refuses the API key (401, 403), nothing more is sent: every request fails
// at once with that answer (key_check.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ruvoclient/error.h"
#include "internal/ruvoclient/retry.h"
#include "stop/stop_token.h"

namespace ruvo::client {

class KeyCheck;
class Pacer;

struct DNSRecord {
  int64_t ID = 0;
  int64_t DomainID = 0;
  std::string DomainName;
  std::string NodeName;
  std::string Hostname;
  std::string RecordType;
  bool State = false;
  int64_t TTL = 0;
  std::string Content;
  std::string UpdatedOn;
  std::string Group;
  std::string Host;
};

struct Domain {
  int64_t ID = 0;
  std::string Name;
  std::string UnicodeName;
  std::string Token;
  std::string State;
  std::string Group;
  std::string IPv4Address;
  std::string IPv6Address;
  int64_t TTL = 0;
  bool IPv4 = false;
  bool IPv6 = false;
  bool IPv4WildcardAlias = false;
  bool IPv6WildcardAlias = false;
  bool AllowZoneTransfer = false;
  bool DNSSEC = false;
  std::string CreatedOn;
  std::string UpdatedOn;
};

// The fields of a record write; create and update take the same fields.
struct DNSRecordRequest {
  std::string NodeName;
  std::string RecordType;
  std::optional<std::string> Content;
  int64_t TTL = 0;  // 0: not given
  std::optional<bool> State;
  std::string Group;
  std::string Host;
  // An empty Host is sent, clearing the record's host, rather than left out,
  // which keeps it.
  bool ClearHost = false;
};
using CreateDNSRecordRequest = DNSRecordRequest;
using UpdateDNSRecordRequest = DNSRecordRequest;

struct RootDomain {
  int64_t ID = 0;
  std::string Name;
};

// One exchange with the service, as a Client reports it to its observer.
struct Exchange {
  std::string_view method;
  std::string_view path;     // as appended to the base URL
  long status = 0;           // the HTTP status; 0 when no response arrived
  std::string_view failure;  // why no response arrived
  std::chrono::microseconds duration{};
  size_t requestBytes = 0;
  size_t responseBytes = 0;
  // Only when the observer asks for bodies: both with the API key and every
  // token redacted (redact.h).
  std::string_view requestBody;
  std::string_view responseBody;
};

// A failed attempt the client is about to try again.
struct Retry {
  std::string_view method;
  std::string_view path;
  int attempt = 0;                   // the attempt that failed, from 1
  long status = 0;                   // its HTTP status; 0 when no response arrived
  std::string_view failure;          // why no response arrived
  std::chrono::milliseconds wait{};  // before the next attempt
};

// Told of every exchange once it has ended, and of every retry before its
// wait, on the thread that made it; must be safe to call from several
// threads at once.
struct Observer {
  std::function<void(const Exchange&)> onExchange;
  std::function<void(const Retry&)> onRetry;
  bool wantsBodies = false;  // each redacted body costs a copy
};

class Client;
// Changes a Client while New() builds it.
using Option = std::function<void(Client&)>;

// Makes the client use baseURL less every trailing "/".
Option WithBaseURL(std::string baseURL);
// Reports every exchange to `observer` (for a log, say).
Option WithObserver(Observer observer);
// How much a request may spend on retries (retry.h); RetryBudget{} without.
Option WithRetryBudget(const RetryBudget& budget);
// Caps the requests started per second, for accounts whose limit is known.
Option WithRateLimit(double requestsPerSecond);

class Client {
 public:
  static constexpr std::string_view kDefaultBaseURL = "https://api.ruvo.com/v2";

  // Never fails. Without options the client talks to kDefaultBaseURL.
  static std::shared_ptr<const Client> New(std::string apiKey,
                                           const std::vector<Option>& opts = {});

  const std::string& baseURL() const { return baseURL_; }

  // A success answer counts only when it carries what was asked for
  // (answer_evidence.h): the domain or record of the ID asked for, a record
  // list whose every entry is a record of the domain, a write's record with
  // the type and node name written. Any other answer fails with an error
  // marked WithoutRecord; for a create it is also OutcomeUnknown, since the
  // service may have made a record it did not show.
  Result<std::vector<Domain>> ListDomains(stop::Token ctx) const;
  Result<Domain> GetDomainByID(stop::Token ctx, int64_t domainID) const;
  Result<RootDomain> GetRootDomain(stop::Token ctx, std::string_view hostname) const;
  Result<std::vector<DNSRecord>> ListDNSRecords(stop::Token ctx, int64_t domainID) const;
  Result<DNSRecord> GetDNSRecord(stop::Token ctx, int64_t domainID, int64_t recordID) const;
  Result<DNSRecord> CreateDNSRecord(stop::Token ctx, int64_t domainID,
                                    const CreateDNSRecordRequest& req) const;
  Result<DNSRecord> UpdateDNSRecord(stop::Token ctx, int64_t domainID, int64_t recordID,
                                    const UpdateDNSRecordRequest& req) const;
  Result<void> DeleteDNSRecord(stop::Token ctx, int64_t domainID, int64_t recordID) const;

  ~Client();

 private:
  friend Option WithBaseURL(std::string baseURL);
  friend Option WithObserver(Observer observer);
  friend Option WithRetryBudget(const RetryBudget& budget);
  friend Option WithRateLimit(double requestsPerSecond);
  class HTTP;             // pooled libcurl handles (http.h)
  struct RequestBody;     // a JSON value to send (request.h)
  struct ResponseTarget;  // decodes a success body into a record (request.h)

  Client();
  // The one exchange every operation goes through (client.cpp): sends
  // `requestBody` when given, decodes a 2xx body into `target` when given,
  // and turns the service's exception envelope into an APIError.
  // Tries again as retry.h allows; `repeatable` says whether the request
  // may be repeated after the service may have acted on it.
  Result<void> doRequest(stop::Token ctx, std::string_view method, const std::string& path,
                         const RequestBody* requestBody, const ResponseTarget* target,
                         Repeatable repeatable = Repeatable::Always) const;

  std::string apiKey_;
  std::string baseURL_;
  std::unique_ptr<HTTP> httpClient_;
  Observer observer_;
  RetryBudget retryBudget_;
  double rateLimit_ = 0;
  std::unique_ptr<Pacer> pacer_;
  std::unique_ptr<KeyCheck> keyCheck_;
};

}  // namespace ruvo::client
