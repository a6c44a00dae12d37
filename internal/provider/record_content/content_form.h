// The content forms that DNS gives the record types whose content is made of
// fields (MX, SRV, CAA) or is one name (NS, PTR): how such content reads,
// what keeps a text from being served as that form, and the one text that
// every way of writing the same value comes down to. Other types have no
// form here; their content is free text or checked elsewhere.
//
// Fields are separated by runs of blanks. Numbers are plain decimal
// (leading zeros allowed); names are labels of 1 to 63 characters joined by
// ".", at most 253 characters without the final "." ("." alone is the root,
// the null MX or SRV target). Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "internal/ruvoclient/record_type.h"

namespace ruvo::provider {

// The form of one type's content, as messages show it.
struct ContentForm {
  std::string_view fields;   // "<preference> <mail server>"
  std::string_view example;  // "10 mail.example.com"
};

// The form of `type`'s content; nothing for a type without one.
std::optional<ContentForm> contentFormOf(const client::RecordType& type);

// `content` read in its type's form: the canonical text, or why it is not
// that form.
struct ContentReading {
  // Fields joined by one blank, numbers without leading zeros, names in
  // lower case without the final "." (the root stays "."), a CAA tag in
  // lower case and its value in double quotes.
  std::string canonical;
  // Empty when the content has the form; else what is wrong, as a clause
  // ("the port \"70000\" is not a number from 0 to 65535").
  std::string problem;
};

// Reads trimmed, non-empty `content` in the form of `type`; nothing for a
// type without a form.
std::optional<ContentReading> readContentForm(const client::RecordType& type,
                                              std::string_view content);

}  // namespace ruvo::provider
