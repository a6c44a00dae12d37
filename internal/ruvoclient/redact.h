// What of an exchange with the service may be shown, in a log say: never the
// API key, never a domain's token.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::client {

// The text that stands in for a secret.
inline constexpr std::string_view kRedacted = "[REDACTED]";

// `body` with every occurrence of `apiKey` replaced and, when it is JSON,
// the value of every member whose name, compared without letter case, "_"
// and "-", is "apikey" or ends in "token" (a domain's "token") replaced at
// any depth. A JSON body comes back re-encoded compactly.
std::string redactBody(std::string_view body, std::string_view apiKey);

}  // namespace ruvo::client
