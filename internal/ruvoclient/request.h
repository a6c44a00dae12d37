// The request and response sides of Client::doRequest, as the endpoint
// operations hand them over.
#pragma once

#include <functional>
#include <utility>

#include "internal/ruvoclient/answer_evidence.h"
#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/json_codec.h"

namespace ruvo::client {

struct Client::RequestBody {
  JSON value;
};

// Keeps a reference to the record, which must outlive the request, and
// notes what the body held, for an answer that turns out not to carry the
// record (answer_evidence.h).
struct Client::ResponseTarget {
  template <typename T>
  explicit ResponseTarget(T& record)
      : decode([this, &record](const JSON& value) {
          body = describeBody(value);
          return decodeObject(value, record);
        }) {}
  ResponseTarget(const ResponseTarget&) = delete;
  ResponseTarget& operator=(const ResponseTarget&) = delete;

  std::function<Result<void>(const JSON&)> decode;
  // The body in a few words; a blank body is never decoded.
  mutable std::string body{kEmptyBody};
};

}  // namespace ruvo::client
