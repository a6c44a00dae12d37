// A DNS record type as the service and the record rules compare it.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::client {

// The type trimmed and upper-cased ("cname " is "CNAME"); A, AAAA and CNAME
// are singled out by exact comparison of this form. Parsed once from a
// configured or returned text and handed on.
class RecordType {
 public:
  explicit RecordType(std::string_view type);

  const std::string& Text() const { return text_; }
  bool IsA() const { return text_ == "A"; }
  bool IsAAAA() const { return text_ == "AAAA"; }
  bool IsCNAME() const { return text_ == "CNAME"; }
  // The types whose content is an IP address.
  bool IsAddress() const { return IsA() || IsAAAA(); }

  bool operator==(const RecordType&) const = default;

 private:
  std::string text_;
};

}  // namespace ruvo::client
