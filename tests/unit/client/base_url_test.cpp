#include "internal/ruvoclient/base_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ruvo::client {
namespace {

TEST(CheckBaseURL, OnlyHTTPAndHTTPSWithAHost) {
  using T = BaseURLTransport;
  const struct {
    std::string url;
    std::optional<T> want;  // nullopt: refused
    std::string error;      // the refusal's text
  } cases[] = {
      {"https://api.example.com/v2", T::Encrypted, ""},
      {"HTTPS://API.EXAMPLE.COM/v2", T::Encrypted, ""},
      {"https://127.0.0.1:8443", T::Encrypted, ""},
      {"http://127.0.0.1:8080/v2", T::PlainLoopback, ""},
      {"HTTP://127.0.0.1:8080/v2", T::PlainLoopback, ""},
      {"hTtP://127.255.0.9/v2", T::PlainLoopback, ""},
      {"http://127.1/v2", T::PlainLoopback, ""},
      {"http://localhost:8080", T::PlainLoopback, ""},
      {"http://LocalHost./v2", T::PlainLoopback, ""},
      {"http://[::1]:8080/v2", T::PlainLoopback, ""},
      {"http://[::ffff:127.0.0.1]/v2", T::PlainLoopback, ""},
      {"http://api.example.com/v2", T::PlainRemote, ""},
      {"http://10.0.0.5:8080/v2", T::PlainRemote, ""},
      {"http://128.0.0.1/v2", T::PlainRemote, ""},
      {"http://[::2]/v2", T::PlainRemote, ""},
      {"http://localhost.example.com/v2", T::PlainRemote, ""},
      {"http://user@127.0.0.1.example.com/v2", T::PlainRemote, ""},  // extraPartOf refuses it
      {"api.example.com/v2", std::nullopt, "no scheme"},
      {"127.0.0.1:8080/v2", std::nullopt, "no scheme"},
      {"localhost:8080/v2", std::nullopt, "no scheme"},
      {"//api.example.com/v2", std::nullopt, "no scheme"},
      {"file:///etc/passwd", std::nullopt, "scheme \"file\""},
      {"ftp://api.example.com/v2", std::nullopt, "scheme \"ftp\""},
      {"gopher://api.example.com", std::nullopt, "scheme \"gopher\""},
      {"ruvo://api.example.com", std::nullopt, "scheme \"ruvo\""},
      {"https://", std::nullopt, "No host part in the URL"},
      {"http://exa mple.com/v2", std::nullopt, "Bad hostname"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const Result<BaseURLTransport> got = checkBaseURL(c.url);
    if (c.want) {
      EXPECT_FALSE(got.error()) << got.error().Text();
      EXPECT_EQ(got.value(), *c.want);
    } else {
      ASSERT_TRUE(got.error());
      EXPECT_EQ(got.error().Text(), c.error);
    }
  }
}

TEST(BaseURLExtra, UserInformationQueryAndFragmentAreFoundInTheTextItself) {
  using E = BaseURLExtra;
  const struct {
    std::string url;
    E want;
    std::string shown;  // withoutUserInfo
  } cases[] = {
      {"http://127.0.0.1:1/v2", E::None, "http://127.0.0.1:1/v2"},
      {"http://127.0.0.1:1/v2/@me", E::None, "http://127.0.0.1:1/v2/@me"},
      {"http://user:s3cret@127.0.0.1:1/v2", E::UserInfo, "http://[REDACTED]@127.0.0.1:1/v2"},
      {"https://user@api.example.com", E::UserInfo, "https://[REDACTED]@api.example.com"},
      {"http://a@b:s3cret@host/v2?x", E::UserInfo, "http://[REDACTED]@host/v2?x"},
      // No scheme, or none a parser takes: the password stays hidden all the same.
      {"user:s3cret@host/v2", E::UserInfo, "[REDACTED]@host/v2"},
      {"ftp://u:s3cret@exa mple.com", E::UserInfo, "ftp://[REDACTED]@exa mple.com"},
      {"http://127.0.0.1:1/v2?x=1", E::Query, "http://127.0.0.1:1/v2?x=1"},
      {"http://127.0.0.1:1/v2?", E::Query, "http://127.0.0.1:1/v2?"},
      {"http://127.0.0.1:1?x=1", E::Query, "http://127.0.0.1:1?x=1"},
      {"http://127.0.0.1:1/v2#top", E::Fragment, "http://127.0.0.1:1/v2#top"},
      {"http://127.0.0.1:1/v2#a?b", E::Fragment, "http://127.0.0.1:1/v2#a?b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(extraPartOf(c.url), c.want);
    EXPECT_EQ(withoutUserInfo(c.url), c.shown);
  }
}

}  // namespace
}  // namespace ruvo::client
