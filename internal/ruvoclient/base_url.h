// The rule for the base URL a Client may be given: the API key goes with
// every request, so it must not leave by any other protocol than HTTP(S),
// nor to a host the HTTP library guessed.
#pragma once

#include <string>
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

// What an http(s) URL may hold but a base URL must not: user information
// ("user:password@"), which would travel as credentials beside the API key
// and show wherever the URL does; a query or a fragment, after which no
// request path can be appended. Read from the text itself, so that it holds
// for text no URL parser takes.
enum class BaseURLExtra { None, UserInfo, Query, Fragment };
BaseURLExtra extraPartOf(std::string_view baseURL);

// `url` with its user information, if any, replaced by kRedacted: the form
// to show in a message or a log.
std::string withoutUserInfo(std::string_view url);

}  // namespace ruvo::client
