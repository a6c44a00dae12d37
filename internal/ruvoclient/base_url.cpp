/*
 * Judges a base URL in two independent ways. checkBaseURL has libcurl parse it and classifies the
 * transport from scheme and host, while extraPartOf and withoutUserInfo work on the raw text
 * through authorityOf. Acceptance by checkBaseURL says nothing about user information, a query or
 * a fragment; those are reported by extraPartOf alone.
 */
#include "internal/ruvoclient/base_url.h"

#if defined(_WIN32)
#include <ws2tcpip.h>  // inet_pton
#else
#include <arpa/inet.h>
#endif
#include <curl/curl.h>

#include <memory>
#include <string>
#include <utility>

#include "internal/ruvoclient/redact.h"
#include "internal/text/ascii_case.h"

namespace ruvo::client {
namespace {

struct URLDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
// Strings handed out by curl_url_get belong to the caller and must be released with curl_free.
struct PartDeleter {
  void operator()(char* part) const { curl_free(part); }
};
using Part = std::unique_ptr<char, PartDeleter>;

// Null when the URL lacks the part or it cannot be read; callers must test for it.
Part getPart(CURLU* url, CURLUPart which) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, 0) != CURLUE_OK) return nullptr;
  return Part(part);
}

// The parser has already turned every IPv4 spelling ("127.1", "0x7f.0.0.1")
// into dotted decimal and kept IPv6 addresses in brackets.
bool isLoopbackHost(const std::string& host) {
  if (text::equalFold(host, "localhost") || text::equalFold(host, "localhost.")) {
    return true;
  }
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    in6_addr v6{};
    // inet_pton takes an IPv6 address without its brackets.
    const std::string inner = host.substr(1, host.size() - 2);
    if (inet_pton(AF_INET6, inner.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

// Where the authority ("user:password@host:port") of `url` begins and ends:
// after the scheme's "://" (or at the start without one), up to the path,
// query or fragment.
std::pair<size_t, size_t> authorityOf(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  const size_t begin = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const size_t end = url.find_first_of("/?#", begin);
  return {begin, end == std::string_view::npos ? url.size() : end};
}

}  // namespace

BaseURLExtra extraPartOf(std::string_view baseURL) {
  const auto [begin, end] = authorityOf(baseURL);
  // Searched within the authority only, as an '@' in a path is ordinary text.
  if (baseURL.substr(begin, end - begin).find('@') != std::string_view::npos) {
    return BaseURLExtra::UserInfo;
  }
  // Whichever mark comes first decides: a '?' after '#' is part of the fragment.
  const size_t extra = baseURL.find_first_of("?#", end);
  if (extra == std::string_view::npos) return BaseURLExtra::None;
  return baseURL[extra] == '?' ? BaseURLExtra::Query : BaseURLExtra::Fragment;
}

std::string withoutUserInfo(std::string_view url) {
  const auto [begin, end] = authorityOf(url);
  // The last '@' ends the user information, so a password containing '@' is replaced whole. The
  // '@' itself stays, before the host.
  const size_t at = url.substr(begin, end - begin).rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, begin)) + std::string(kRedacted) +
         std::string(url.substr(begin + at));
}

Result<BaseURLTransport> checkBaseURL(std::string_view baseURL) {
  if (baseURL.find("://") == std::string_view::npos) return Error::New("no scheme");
  std::unique_ptr<CURLU, URLDeleter> url(curl_url());
  if (url == nullptr) return Error::New("cannot parse URLs");
  const std::string text(baseURL);
  // CURLU_NON_SUPPORT_SCHEME: a scheme curl does not know is ours to refuse.
  const CURLUcode parsed =
      curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (parsed != CURLUE_OK) return Error::New(curl_url_strerror(parsed));

  const Part scheme = getPart(url.get(), CURLUPART_SCHEME);  // lower-cased by the parser
  const std::string_view schemeText = scheme ? scheme.get() : "";
  if (schemeText != "http" && schemeText != "https") {
    return Error::New("scheme \"" + std::string(schemeText) + "\"");
  }
  const Part host = getPart(url.get(), CURLUPART_HOST);
  if (host == nullptr || host.get()[0] == '\0') return Error::New("no host");
  // Encryption settles the matter for any host; loopback matters only for plain http.
  if (schemeText == "https") return BaseURLTransport::Encrypted;
  const bool loopback = isLoopbackHost(host.get());
  return loopback ? BaseURLTransport::PlainLoopback : BaseURLTransport::PlainRemote;
}

}  // namespace ruvo::client
