#include "internal/provider/dns_record/rules.h"

#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/quote.h"
#include "internal/provider/record_content/content_form.h"
#include "internal/provider/record_content/ip_address.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

constexpr std::string_view kInvalidContent = "Invalid DNS record content";

bool hasURLScheme(std::string_view target) {
  const std::string lower = text::toLower(target);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

bool fail(framework::Diagnostics& diagnostics, std::string_view summary, std::string detail) {
  diagnostics.AddError(std::string(summary), std::move(detail));
  return false;
}

bool validateAddressContent(const client::RecordType& recordType, std::string_view content,
                            bool contentKnown, bool dynamicIntent,
                            framework::Diagnostics& diagnostics) {
  const std::string& type = recordType.Text();
  if (content.empty()) {
    // Content that is not known yet is checked again at apply time.
    if (dynamicIntent || !contentKnown) return true;
    return fail(diagnostics, "Missing static content for DNS record type",
                "The " + quote(type) +
                    " record type requires a non-empty content value unless dynamic mode is used.");
  }
  const std::optional<IPAddress> address = parseIPAddress(content);
  if (!address) {
    return fail(
        diagnostics, kInvalidContent,
        "Record type " + quote(type) + " requires a valid IP address, got " + quote(content) + ".");
  }
  if (recordType.IsA() && !address->is4()) {
    return fail(
        diagnostics, kInvalidContent,
        "Record type " + quote(type) + " requires an IPv4 address, got " + quote(content) + ".");
  }
  if (recordType.IsAAAA() && address->is4()) {
    return fail(
        diagnostics, kInvalidContent,
        "Record type " + quote(type) + " requires an IPv6 address, got " + quote(content) + ".");
  }
  // A zone names an interface of one host; DNS cannot hold it.
  if (!address->zone.empty()) {
    return fail(diagnostics, kInvalidContent,
                "Record type " + quote(type) + " requires an address without a zone ID, got " +
                    quote(content) + ".");
  }
  return true;
}

// Content of a type with a DNS form (MX, SRV, CAA, NS, PTR) must have it.
bool validateContentForm(const client::RecordType& recordType, std::string_view content,
                         framework::Diagnostics& diagnostics) {
  const std::optional<ContentReading> reading = readContentForm(recordType, content);
  if (!reading || reading->problem.empty()) return true;
  const ContentForm form = contentFormOf(recordType).value();
  return fail(diagnostics, kInvalidContent,
              "Record type " + quote(recordType.Text()) + " requires content of the form " +
                  quote(form.fields) + ", for example " + quote(form.example) + ", got " +
                  quote(content) + ": " + reading->problem + ".");
}

}  // namespace

std::optional<client::RecordType> knownRecordType(const framework::StringValue& value) {
  if (!value.IsKnown()) return std::nullopt;
  return client::RecordType(value.Get());
}

std::optional<std::optional<std::string>> knownContent(const framework::StringValue& content) {
  if (content.IsUnknown()) return std::nullopt;
  return trimmedContent(content);
}

std::optional<bool> resolveDynamicIntent(const client::RecordType& recordType,
                                         const framework::StringValue& content,
                                         const framework::BoolValue& dynamic,
                                         framework::Diagnostics& diagnostics) {
  const bool contentPresent = trimmedContent(content).has_value();
  const bool explicitDynamic = dynamic.IsKnown() && dynamic.Get();

  if (recordType.IsAddress()) {
    if (contentPresent && explicitDynamic) {
      diagnostics.AddError("Conflicting DNS record settings",
                           "Set either content for static records or dynamic = true/omitted "
                           "content for Ruvo dynamic behavior.");
      return std::nullopt;
    }
    if (contentPresent) return false;
    // A configured false stays static: a dynamic write would store "dynamic"
    // true in state against the configuration. The content rule then asks
    // for the missing content.
    const bool explicitStatic = dynamic.IsKnown() && !dynamic.Get();
    return !explicitStatic;
  }
  if (explicitDynamic) {
    diagnostics.AddError("Invalid dynamic setting",
                         "record_type " + quote(recordType.Text()) + " cannot use dynamic = true.");
    return std::nullopt;
  }
  return false;
}

bool validatePlannedDNSRecordContent(const client::RecordType& recordType,
                                     const std::optional<std::optional<std::string>>& content,
                                     bool dynamicIntent, framework::Diagnostics& diagnostics) {
  const std::string& type = recordType.Text();
  const bool contentKnown = content.has_value();
  const std::string_view c =
      contentKnown && *content ? text::trimSpace(**content) : std::string_view();

  if (recordType.IsAddress()) {
    return validateAddressContent(recordType, c, contentKnown, dynamicIntent, diagnostics);
  }
  if (recordType.IsCNAME()) {
    if (isIPLiteral(c)) {
      return fail(
          diagnostics, kInvalidContent,
          "Record type " + quote(type) + " requires a hostname target, got IP " + quote(c) + ".");
    }
    if (hasURLScheme(c)) {
      return fail(diagnostics, kInvalidContent,
                  "Record type " + quote(type) +
                      " target must not include a URL scheme: " + quote(c) + ".");
    }
  }
  if (dynamicIntent) {
    return fail(diagnostics, "Dynamic mode is only supported for A and AAAA",
                "The " + quote(type) + " record type does not support omitted content.");
  }
  if (contentKnown && c.empty()) {
    return fail(diagnostics, "Missing required content for DNS record type",
                "The " + quote(type) +
                    " record type requires a non-empty content value. Set the content attribute or "
                    "choose a type that supports omitted content (A/AAAA).");
  }
  if (!c.empty()) return validateContentForm(recordType, c, diagnostics);
  return true;
}

bool validateDNSRecordContentForType(const client::RecordType& recordType,
                                     const std::optional<std::string>& content, bool dynamicIntent,
                                     framework::Diagnostics& diagnostics) {
  return validatePlannedDNSRecordContent(recordType, std::make_optional(content), dynamicIntent,
                                         diagnostics);
}

void validateDNSRecordTTL(const framework::Int64Value& ttl, framework::Diagnostics& diagnostics) {
  if (ttl.IsKnown()) validateRecordTTLSeconds(ttl.Get(), diagnostics);
}

bool validateRecordTTLSeconds(int64_t ttl, framework::Diagnostics& diagnostics) {
  if (ttl < 1 || ttl >= 90) return true;
  return fail(diagnostics, "Invalid TTL",
              "invalid TTL " + std::to_string(ttl) + "s: Ruvo requires TTL >= 90s");
}

}  // namespace ruvo::provider
