#include "internal/ruvoclient/client.h"

#include <utility>

#include "internal/ruvoclient/api_exception.h"
#include "internal/ruvoclient/http.h"
#include "internal/ruvoclient/redact.h"
#include "internal/ruvoclient/request.h"
#include "internal/text/trim.h"

namespace ruvo::client {
namespace {

// Header values may not carry control characters (other than tab): a line
// break in the key would let it inject further headers.
bool isValidHeaderValue(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

bool isSuccess(long status) { return status >= 200 && status <= 299; }

void observe(const Observer& observer, std::string_view apiKey, std::string_view method,
             std::string_view path, const std::string& requestBody,
             const Result<HTTPResponse>& response, std::chrono::steady_clock::time_point started) {
  Exchange exchange{.method = method,
                    .path = path,
                    .duration = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started),
                    .requestBytes = requestBody.size()};
  if (response.err) {
    exchange.failure = response.err.Text();
  } else {
    exchange.status = response.value.status;
    exchange.responseBytes = response.value.body.size();
  }
  std::string requestShown, responseShown;
  if (observer.wantsBodies) {
    requestShown = redactBody(requestBody, apiKey);
    exchange.requestBody = requestShown;
    if (!response.err) {
      responseShown = redactBody(response.value.body, apiKey);
      exchange.responseBody = responseShown;
    }
  }
  observer.onExchange(exchange);
}

}  // namespace

Option WithBaseURL(std::string baseURL) {
  return [baseURL = std::move(baseURL)](Client& client) {
    const size_t end = baseURL.find_last_not_of('/');
    client.baseURL_ = end == std::string::npos ? std::string() : baseURL.substr(0, end + 1);
  };
}

Option WithObserver(Observer observer) {
  return [observer = std::move(observer)](Client& client) { client.observer_ = observer; };
}

Client::Client() : baseURL_(kDefaultBaseURL), httpClient_(std::make_unique<HTTP>()) {}

Client::~Client() = default;

std::shared_ptr<const Client> Client::New(std::string apiKey, const std::vector<Option>& opts) {
  std::shared_ptr<Client> client(new Client());
  client->apiKey_ = std::move(apiKey);
  for (const Option& opt : opts) opt(*client);
  return client;
}

Result<void> Client::doRequest(std::stop_token ctx, std::string_view method,
                               const std::string& path, const RequestBody* requestBody,
                               const ResponseTarget* target) const {
  HTTPRequest request{method, baseURL_ + path, {}, nullptr};

  std::string encodedBody;
  if (requestBody != nullptr) {
    Result<std::string> encoded = encodeJSON(requestBody->value);
    if (encoded.err) return {Error::Wrap("failed to encode ruvo API request: ", encoded.err)};
    encodedBody = std::move(encoded.value);
    request.body = &encodedBody;
  }

  if (!isValidHeaderValue(apiKey_)) {
    return {Error::New(
        "invalid value for header \"API-Key\": the API key contains a control character")};
  }
  request.headers.push_back("Accept: application/json");
  // libcurl drops a header whose value is empty unless it is written "Name;".
  request.headers.push_back(apiKey_.empty() ? "API-Key;" : "API-Key: " + apiKey_);
  if (request.body != nullptr) {
    request.headers.push_back("Content-Type: application/json");
    request.headers.push_back("Expect:");  // no "100-continue" round trip for larger bodies
  }

  const auto started = std::chrono::steady_clock::now();
  Result<HTTPResponse> response = httpClient_->Do(ctx, request);
  if (observer_.onExchange) {
    observe(observer_, apiKey_, method, path, encodedBody, response, started);
  }
  if (response.err) return {response.err};
  const std::string& body = response.value.body;

  // Parsed once: a list of hundreds of records is the biggest answer, and
  // both the exception envelope and the answer are read from the one parse.
  const bool blank = text::trimSpace(body).empty();
  Result<JSON> parsed = blank ? Result<JSON>{} : parseJSON(body);
  std::optional<APIError> apiErr =
      blank || parsed.err ? std::nullopt : apiExceptionIn(parsed.value);

  if (isSuccess(response.value.status)) {
    if (target != nullptr && !blank) {
      Error err = parsed.err ? parsed.err : target->decode(parsed.value).err;
      // The service did the work but its answer cannot be read.
      if (err) {
        return {Error::OutcomeUnknown(Error::Wrap("failed to decode ruvo API response: ", err))};
      }
    }
    if (apiErr) return {Error::FromAPI(std::move(*apiErr))};
    return {};
  }

  if (apiErr) return {Error::FromAPI(std::move(*apiErr))};
  Error err = Error::New("ruvo API returned status " + std::to_string(response.value.status) +
                         ": " + std::string(text::trimSpace(body)));
  // A server error without the service's envelope comes from something in
  // front of it (a gateway, a proxy), which cannot tell what the service did.
  return {response.value.status >= 500 ? Error::OutcomeUnknown(std::move(err)) : err};
}

}  // namespace ruvo::client
