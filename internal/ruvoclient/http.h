// The HTTP transport of a Client: libcurl easy handles kept in a pool, so
// connections are reused across calls and any number of threads may send at
// once (each exchange holds a handle of its own).
//
// Redirects are never followed: the API key header must reach no host but
// the configured one, so a 3xx response is handed back like any other.
// HTTPS verifies the service against the certificate authorities that
// trust_store.h finds, read at the first HTTPS exchange.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/trust_store.h"
#include "stop/stop_token.h"

namespace ruvo::client {

struct HTTPRequest {
  std::string_view method;
  std::string url;
  std::vector<std::string> headers;   // "Name: value" lines
  const std::string* body = nullptr;  // none when null
};

// Ten years: longer than any wait the client would begin.
inline constexpr std::chrono::seconds kMaxRetryAfter{10LL * 365 * 24 * 3600};

struct HTTPResponse {
  long status = 0;
  std::string body;
  // The Retry-After header, in seconds or as an HTTP date, at most
  // kMaxRetryAfter (no time sum can overflow); absent when the service gave
  // none or 0.
  std::optional<std::chrono::seconds> retryAfter;
};

class Client::HTTP {
 public:
  HTTP();
  ~HTTP();
  HTTP(const HTTP&) = delete;
  HTTP& operator=(const HTTP&) = delete;

  // One exchange, limited to 30 seconds. A stop requested before it starts
  // sends nothing; a read in flight is aborted by a stop, but a write once
  // started runs to its answer (or the limit), because the service may
  // already have carried it out. Fails only when no complete response
  // arrives; the error is marked Error::OutcomeUnknown when the request may
  // have reached the service.
  Result<HTTPResponse> Do(stop::Token ctx, const HTTPRequest& request) const;

 private:
  void* acquire() const;
  void release(void* handle) const;
  const Result<TrustStore>& trustStore() const;

  mutable std::mutex mu_;
  mutable std::vector<void*> idle_;  // CURL handles, guarded by mu_
  mutable std::once_flag trustLoaded_;
  mutable Result<TrustStore> trust_;  // set once, under trustLoaded_
};

}  // namespace ruvo::client
