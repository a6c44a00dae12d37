/*
 * Finds the service's own failure report in a body by decoding it twice, first as an envelope and
 * then as a bare exception. A body that cannot be parsed or decoded yields nothing, leaving the
 * caller to judge it by other means.
 */
#include "internal/ruvoclient/api_exception.h"

#include "internal/ruvoclient/json_codec.h"
#include "internal/ruvoclient/wire_records.h"

namespace ruvo::client {
namespace {

APIError toAPIError(APIException exception) {
  return APIError{exception.StatusCode, std::move(exception.Type), std::move(exception.Message)};
}

}  // namespace

std::optional<APIError> parseAPIException(std::string_view payload) {
  Result<JSON> parsed = parseJSON(payload);
  if (parsed.error()) return std::nullopt;
  return apiExceptionIn(parsed.value());
}

std::optional<APIError> apiExceptionIn(const JSON& payload) {
  APIResponse envelope;
  if (decodeObject(payload, envelope).error()) return std::nullopt;
  if (envelope.Exception) return toAPIError(std::move(*envelope.Exception));

  APIException topLevel;
  if (decodeObject(payload, topLevel).error()) return std::nullopt;
  // Lenient decoding turns an ordinary answer into zero values, so both members are needed before
  // it counts as a failure.
  if (topLevel.StatusCode != 0 && !topLevel.Type.empty()) return toAPIError(std::move(topLevel));
  return std::nullopt;
}

}  // namespace ruvo::client
