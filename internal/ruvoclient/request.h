// The request and response sides of Client::doRequest, as the endpoint
// operations hand them over.
#pragma once

#include <functional>
#include <utility>

#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/json_codec.h"

namespace ruvo::client {

struct Client::RequestBody {
  JSON value;
};

// Keeps a reference to the record, which must outlive the request.
struct Client::ResponseTarget {
  template <typename T>
  explicit ResponseTarget(T& record)
      : decode([&record](const JSON& value) { return decodeObject(value, record); }) {}

  std::function<Result<void>(const JSON&)> decode;
};

}  // namespace ruvo::client
