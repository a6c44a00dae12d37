/*
 * Works out whether a record's settings mean a dynamic address, and checks content against the
 * record type and the TTL against its lower limit. resolveDynamicIntent yields the intent that the
 * content validators take as input, so it has to run before them. A broken rule adds an error to
 * the diagnostics and also shows in the return value, except in validateDNSRecordTTL, which
 * returns nothing.
 */
#include "internal/provider/resource_dns_record_rules.h"

#include "internal/provider/ip_address.h"
#include "internal/provider/resource_dns_record_mapping.h"
#include "internal/provider/text.h"

namespace ruvo::provider {
namespace {

constexpr std::string_view kInvalidContent = "Invalid DNS record content";

std::string normalizeRecordType(std::string_view recordType) {
  return toUpper(trimSpace(recordType));
}

bool isAddressType(std::string_view normalizedType) {
  return normalizedType == "A" || normalizedType == "AAAA";
}

bool hasURLScheme(std::string_view target) {
  // Lowering the text first catches mixed case. The colon and slashes are part of the test, so a
  // name such as "http.example.com" passes.
  const std::string lower = toLower(target);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

bool fail(framework::Diagnostics& diagnostics, std::string_view summary, std::string detail) {
  diagnostics.AddError(std::string(summary), std::move(detail));
  return false;
}

bool validateAddressContent(const std::string& type, const std::string& content, bool contentKnown,
                            bool dynamicIntent, framework::Diagnostics& diagnostics) {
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
  if (type == "A" && !address->is4()) {
    return fail(
        diagnostics, kInvalidContent,
        "Record type " + quote(type) + " requires an IPv4 address, got " + quote(content) + ".");
  }
  if (type == "AAAA" && address->is4()) {
    return fail(
        diagnostics, kInvalidContent,
        "Record type " + quote(type) + " requires an IPv6 address, got " + quote(content) + ".");
  }
  return true;
}

}  // namespace

KnownNormalizedString knownNormalizedString(const framework::StringValue& value) {
  // The second member is true when there is no known value, which sets this case apart from a
  // known blank string, whose text is empty as well.
  if (!value.IsKnown()) return {"", true};
  return {normalizeRecordType(value.Get()), false};
}

ContentForValidation stringPointerFromOptionalContentForValidation(
    const framework::StringValue& content) {
  // Only an unknown value clears the second member. Blank content is known to be absent, so the
  // required-content rule can refuse it at once.
  if (content.IsUnknown()) return {std::nullopt, false};
  return {stringPointerFromOptionalContent(content), true};
}

DynamicIntent resolveDynamicIntent(std::string_view recordType,
                                   const framework::StringValue& content,
                                   const framework::BoolValue& dynamic,
                                   framework::Diagnostics& diagnostics) {
  const std::string type = normalizeRecordType(recordType);
  // Blank content and content not known yet both count as absent here.
  const bool contentPresent = stringPointerFromOptionalContent(content).has_value();
  const bool explicitDynamic = dynamic.IsKnown() && dynamic.Get();

  if (isAddressType(type)) {
    if (contentPresent && explicitDynamic) {
      diagnostics.AddError("Conflicting DNS record settings",
                           "Set either content for static records or dynamic = true/omitted "
                           "content for Ruvo dynamic behavior.");
      // On a conflict the second member is false, and the first carries no decision.
      return {false, false};
    }
    if (contentPresent) return {false, true};
    // A configured false stays static: a dynamic write would store "dynamic"
    // true in state against the configuration. The content rule then asks
    // for the missing content.
    const bool explicitStatic = dynamic.IsKnown() && !dynamic.Get();
    // For an A or AAAA record without content, dynamic = true or unset gives {true, true}, and
    // dynamic = false gives {false, true}.
    return {!explicitStatic, true};
  }
  if (explicitDynamic) {
    diagnostics.AddError("Invalid dynamic setting",
                         "record_type " + quote(type) + " cannot use dynamic = true.");
    return {false, false};
  }
  return {false, true};
}

bool validateDNSRecordContentForTypeWithKnowledge(std::string_view recordType,
                                                  const std::optional<std::string>& content,
                                                  bool contentKnown, bool dynamicIntent,
                                                  framework::Diagnostics& diagnostics) {
  const std::string type = normalizeRecordType(recordType);
  const std::string c = content ? trimSpace(*content) : std::string();

  if (isAddressType(type)) {
    return validateAddressContent(type, c, contentKnown, dynamicIntent, diagnostics);
  }
  if (type == "CNAME") {
    // The form of a CNAME target is checked first, even in dynamic mode, so a target with a scheme
    // is reported as such and not as a dynamic-mode error.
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
  // Comes before the empty-content rule, so that dynamic mode without content is reported as
  // unsupported and not as missing content.
  if (dynamicIntent) {
    return fail(diagnostics, "Dynamic mode is only supported for A and AAAA",
                "The " + quote(type) + " record type does not support omitted content.");
  }
  // Content that is not known yet passes, since the empty string then only means that there is
  // nothing to test so far.
  if (contentKnown && c.empty()) {
    return fail(diagnostics, "Missing required content for DNS record type",
                "The " + quote(type) +
                    " record type requires a non-empty content value. Set the content attribute or "
                    "choose a type that supports omitted content (A/AAAA).");
  }
  return true;
}

bool validateDNSRecordContentForType(std::string_view recordType,
                                     const std::optional<std::string>& content, bool dynamicIntent,
                                     framework::Diagnostics& diagnostics) {
  // Treats the content as final, so an empty optional is refused unless an address type is in
  // dynamic mode.
  return validateDNSRecordContentForTypeWithKnowledge(recordType, content, true, dynamicIntent,
                                                      diagnostics);
}

void validateDNSRecordTTL(const framework::Int64Value& ttl, framework::Diagnostics& diagnostics) {
  if (ttl.IsKnown()) validateRecordTTLSeconds(ttl.Get(), diagnostics);
}

bool validateRecordTTLSeconds(int64_t ttl, framework::Diagnostics& diagnostics) {
  // Refuses 1 to 89: 89 fails and 90 passes. So does 0, the number int64FromOptional gives for a
  // TTL that is not set.
  if (ttl < 1 || ttl >= 90) return true;
  return fail(diagnostics, "Invalid TTL",
              "invalid TTL " + std::to_string(ttl) + "s: Ruvo requires TTL >= 90s");
}

}  // namespace ruvo::provider
