// The rule for the base URL a Client may be given: the API key goes with
// every request, so it must not leave by any other protocol than HTTP(S),
// nor to a host the HTTP library guessed.
#pragma once

#include <string_view>

#include "internal/ruvoclient/error.h"

namespace ruvo::client {

// How the API key travels to a base URL.
enum class BaseURLTransport {
  Encrypted,      // https
  PlainLoopback,  // http to this machine (127.0.0.0/8, ::1, localhost)
  PlainRemote,    // http to any other host: readable on the way
};

// Accepts only http and https URLs (scheme in any letter case) that name a
// host. The error says what is wrong ("no scheme", `scheme "ftp"`, or the
// URL parser's complaint) without repeating the URL.
Result<BaseURLTransport> checkBaseURL(std::string_view baseURL);

}  // namespace ruvo::client
