/*
 * Blanks secrets in two passes over one parsed tree: first by member name and inside every string
 * value, then once more over the encoded text. A body that does not parse as JSON gets the text
 * replacement alone.
 */
#include "internal/ruvoclient/redact.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace ruvo::client {
namespace {

bool isSecretMember(std::string_view name) {
  std::string folded;
  for (const char ch : name) {
    if (ch == '_' || ch == '-') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return folded == "apikey" || folded.ends_with("token");
}

std::string replaceAll(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  // The search resumes behind the inserted text, so a secret that is itself part of "[REDACTED]"
  // cannot make the loop run forever.
  for (size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + kRedacted.size())) {
    text.replace(at, secret.size(), kRedacted);
  }
  return text;
}

void redactValue(nlohmann::ordered_json& value, std::string_view apiKey) {
  if (value.is_object()) {
    for (auto& [name, member] : value.items()) {
      // A matching member loses its whole value, even an object or array, while null stays visible
      // as null.
      if (isSecretMember(name) && !member.is_null()) {
        member = kRedacted;
      } else {
        redactValue(member, apiKey);
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) redactValue(element, apiKey);
  } else if (value.is_string()) {
    // Replaced before encoding, since a key with a quote or backslash would be escaped by dump()
    // and no longer match there.
    value = replaceAll(value.get<std::string>(), apiKey);
  }
}

}  // namespace

std::string redactBody(std::string_view body, std::string_view apiKey) {
  auto parsed = nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return replaceAll(std::string(body), apiKey);
  redactValue(parsed, apiKey);
  // The key may sit in a member's name too.
  return replaceAll(parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), apiKey);
}

}  // namespace ruvo::client
