/*
 * Compares attributes that describe the same thing in two places, and a configured group with the
 * prior one. Each check returns true when it finds no conflict or lacks a known value to compare,
 * and otherwise adds an error on one attribute and returns false. The checks share no state and
 * need no order.
 */
#include "internal/provider/resource_dns_record_consistency.h"

#include <string>

#include "internal/provider/text.h"

namespace ruvo::provider {
namespace {

std::string withoutFinalDot(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

bool startsWithFold(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalFold(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool checkNodeNameMatchesHostname(const dnsRecordResourceModel& config,
                                  std::optional<std::string_view> domainName,
                                  framework::Diagnostics& diags) {
  if (!config.NodeName.IsKnown() || !config.Hostname.IsKnown()) return true;
  const std::string node = trimSpace(config.NodeName.Get());
  const std::string hostname = trimSpace(config.Hostname.Get());
  bool agrees;
  std::string named;
  if (domainName) {
    const std::string domain = trimSpace(*domainName);
    named = node.empty() ? domain : node + "." + domain;
    agrees = equalFold(hostname, named);
  } else {
    named = node + ".<root domain>";
    agrees = node.empty() || (hostname.size() > node.size() + 1 && startsWithFold(hostname, node + "."));
  }
  if (agrees) return true;
  diags.AddAttributeError(
      framework::Path::Root("node_name"), "Conflicting node_name and hostname",
      "node_name " + quote(node) + " names the record " + quote(named) + ", but hostname is " +
          quote(hostname) +
          ". Ruvo stores one name for the record: leave node_name unset to derive it from "
          "hostname, or make both name the same record.");
  return false;
}

bool checkCNAMEHostMatchesContent(const dnsRecordResourceModel& config,
                                  framework::Diagnostics& diags) {
  if (!config.RecordType.IsKnown() || !equalFold(trimSpace(config.RecordType.Get()), "CNAME")) {
    return true;
  }
  if (!config.Host.IsKnown() || !config.Content.IsKnown()) return true;
  const std::string host = trimSpace(config.Host.Get());
  const std::string content = trimSpace(config.Content.Get());
  if (host.empty() || content.empty()) return true;
  // Letter case and one final dot do not count as a difference, so "Web.example.com." agrees with
  // "web.example.com".
  if (equalFold(withoutFinalDot(host), withoutFinalDot(content))) return true;
  diags.AddAttributeError(
      framework::Path::Root("host"), "Conflicting host and content for a CNAME record",
      "A CNAME record's target is its content; Ruvo stores it as the host as well, so host " +
          quote(host) + " cannot differ from content " + quote(content) +
          ". Remove host, or set it to the same target.");
  return false;
}

bool checkGroupNotCleared(const dnsRecordResourceModel& config,
                          const dnsRecordResourceModel& prior, framework::Diagnostics& diags) {
  if (!config.Group.IsKnown() || !trimSpace(config.Group.Get()).empty()) return true;
  // There is a group to lose only when the prior one is known and not blank, so group = "" passes
  // on a record that has none.
  if (!prior.Group.IsKnown() || trimSpace(prior.Group.Get()).empty()) return true;
  diags.AddAttributeError(
      framework::Path::Root("group"), "Record group cannot be cleared",
      "Ruvo keeps a record's group when a write leaves it empty, so group = \"\" cannot remove "
      "the group " +
          quote(trimSpace(prior.Group.Get())) +
          ". Set another group, or remove the group attribute to keep the current one.");
  return false;
}

}  // namespace ruvo::provider
