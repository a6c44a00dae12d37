#include "internal/ruvoclient/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "internal/ruvoclient/base_url.h"
#include "internal/text/ascii_case.h"

namespace ruvo::client {
namespace {

constexpr long kExchangeTimeoutMs = 30000;

size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
  static_cast<std::string*>(userdata)->append(data, size * count);
  return size * count;
}

// Aborts a read once the caller stops. Writes never get this: a write that
// has been sent may already be carried out, and an abandoned answer would
// leave a change at the service that nobody records.
int abortWhenStopped(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const stop::Token*>(userdata)->stop_requested() ? 1 : 0;
}

bool isWrite(std::string_view method) { return method != "GET" && method != "HEAD"; }

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool isHTTPS(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  return text::equalFold(url.substr(0, scheme.size()), scheme);
}

std::string requestLabel(const HTTPRequest& request) {
  return std::string(request.method) + " \"" + withoutUserInfo(request.url) + "\": ";
}

// Whether the failed exchange may have reached the service: curl records
// the pre-transfer time once the request has been handed to the connection;
// a send that broke off may have delivered part of it.
bool maybeSent(CURL* curl, CURLcode code) {
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  return pretransfer > 0 || code == CURLE_SEND_ERROR;
}

// Failures of the connection itself, which a later attempt may not meet.
bool isTransient(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
      return true;
    default:
      return false;
  }
}

Error transportError(CURL* curl, const HTTPRequest& request, CURLcode code, const char* detail,
                     const stop::Token& ctx) {
  std::string text = requestLabel(request);
  if (code == CURLE_ABORTED_BY_CALLBACK && ctx.stop_requested()) {
    text += "request cancelled";
  } else {
    text += curl_easy_strerror(code);
    if (detail[0] != '\0') text += std::string(": ") + detail;
  }
  Error err = Error::New(std::move(text));
  if (isTransient(code)) err = Error::Transient(std::move(err));
  return maybeSent(curl, code) ? Error::OutcomeUnknown(std::move(err)) : err;
}

}  // namespace

Client::HTTP::HTTP() {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Client::HTTP::~HTTP() {
  for (void* handle : idle_) curl_easy_cleanup(static_cast<CURL*>(handle));
}

void* Client::HTTP::acquire() const {
  {
    std::lock_guard lock(mu_);
    if (!idle_.empty()) {
      void* handle = idle_.back();
      idle_.pop_back();
      return handle;
    }
  }
  return curl_easy_init();
}

void Client::HTTP::release(void* handle) const {
  // Reset drops this exchange's options but keeps the open connections.
  curl_easy_reset(static_cast<CURL*>(handle));
  std::lock_guard lock(mu_);
  idle_.push_back(handle);
}

const Result<TrustStore>& Client::HTTP::trustStore() const {
  std::call_once(trustLoaded_, [this] { trust_ = LoadTrustStore(SystemTrustSources()); });
  return trust_;
}

Result<HTTPResponse> Client::HTTP::Do(stop::Token ctx, const HTTPRequest& request) const {
  if (ctx.stop_requested()) {
    return Error::New(requestLabel(request) + "request cancelled before it was sent");
  }
  const Result<TrustStore>* trust = isHTTPS(request.url) ? &trustStore() : nullptr;
  if (trust != nullptr && trust->error()) return Error::Wrap(requestLabel(request), trust->error());
  auto* curl = static_cast<CURL*>(acquire());
  if (curl == nullptr) return Error::New("cannot create an HTTP handle");
  auto lease = std::unique_ptr<CURL, std::function<void(CURL*)>>(
      curl, [this](CURL* handle) { release(handle); });

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const std::string& line : request.headers) {
    curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
    if (extended == nullptr) return Error::New("cannot build the request headers");
    static_cast<void>(headers.release());  // `extended` is the same list, grown
    headers.reset(extended);
  }

  HTTPResponse response;
  char errorDetail[CURL_ERROR_SIZE] = {};
  const std::string method(request.method);

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // several threads use curl at once
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kExchangeTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Whatever the URL says, nothing but HTTP(S) is spoken: no file reads, no
  // other protocols, not even after a redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Credentials in the URL would go out as Basic auth beside the API key.
  curl_easy_setopt(curl, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (trust != nullptr) {
    // Only the store found here: no bundle path built into libcurl, which
    // differs between distributions and is missing in containers.
    curl_blob authorities{const_cast<char*>(trust->value().pem.data()), trust->value().pem.size(),
                          CURL_BLOB_NOCOPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &authorities);
  }
  // The caller escaped the path already; "." and ".." segments are data.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  if (method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (request.body != nullptr) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorDetail);
  if (!isWrite(method)) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopped);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
  }

  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) return transportError(curl, request, code, errorDetail, ctx);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  curl_off_t retryAfter = 0;
  if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0) {
    response.retryAfter =
        std::chrono::seconds(std::min<curl_off_t>(retryAfter, kMaxRetryAfter.count()));
  }
  return response;
}

}  // namespace ruvo::client
