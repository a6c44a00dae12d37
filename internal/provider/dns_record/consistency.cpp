/*
 * Compares attribute values with blanks trimmed and letter case ignored, and reports a
 * contradiction as an attribute error that quotes both sides. Each check first lets through the
 * values it cannot judge, so an error needs two known values that disagree. The node name check
 * has two strengths: an exact comparison when the root domain is given, and a prefix comparison
 * when it is not.
 */
#include "internal/provider/dns_record/consistency.h"

#include <string>

#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/quote.h"
#include "internal/ruvoclient/record_type.h"
#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

bool startsWithFold(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && text::equalFold(name.substr(0, prefix.size()), prefix);
}

}  // namespace

bool checkNodeNameMatchesHostname(const DNSRecordResourceModel& config,
                                  std::optional<std::string_view> domainName,
                                  framework::Diagnostics& diags) {
  if (!config.NodeName.IsKnown() || !config.Hostname.IsKnown()) return true;
  const std::string node(text::trimSpace(config.NodeName.Get()));
  const std::string_view hostname = text::trimSpace(config.Hostname.Get());
  bool agrees;
  std::string named;
  if (domainName) {
    const std::string domain(text::trimSpace(*domainName));
    named = node.empty() ? domain : node + "." + domain;
    agrees = text::equalFold(hostname, named);
  } else {
    named = node + ".<root domain>";
    agrees =
        node.empty() || (hostname.size() > node.size() + 1 && startsWithFold(hostname, node + "."));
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

bool checkCNAMEHostMatchesContent(const DNSRecordResourceModel& config,
                                  framework::Diagnostics& diags) {
  if (!config.RecordType.IsKnown() || !client::RecordType(config.RecordType.Get()).IsCNAME()) {
    return true;
  }
  if (!config.Host.IsKnown() || !config.Content.IsKnown()) return true;
  const std::string host(text::trimSpace(config.Host.Get()));
  const std::string content(text::trimSpace(config.Content.Get()));
  // A blank on either side names no target, so there is nothing to contradict.
  if (host.empty() || content.empty()) return true;
  if (text::equalFold(withoutFinalDot(host), withoutFinalDot(content))) return true;
  diags.AddAttributeError(
      framework::Path::Root("host"), "Conflicting host and content for a CNAME record",
      "A CNAME record's target is its content; Ruvo stores it as the host as well, so host " +
          quote(host) + " cannot differ from content " + quote(content) +
          ". Remove host, or set it to the same target.");
  return false;
}

bool checkGroupNotCleared(const DNSRecordResourceModel& config, const DNSRecordResourceModel& prior,
                          framework::Diagnostics& diags) {
  // Only a known, blank group asks for clearing; a null or unknown one passes.
  if (!config.Group.IsKnown() || !text::trimSpace(config.Group.Get()).empty()) return true;
  // Without a prior group there is nothing that the write would fail to clear.
  if (!prior.Group.IsKnown() || text::trimSpace(prior.Group.Get()).empty()) return true;
  diags.AddAttributeError(
      framework::Path::Root("group"), "Record group cannot be cleared",
      "Ruvo keeps a record's group when a write leaves it empty, so group = \"\" cannot remove "
      "the group " +
          quote(text::trimSpace(prior.Group.Get())) +
          ". Set another group, or remove the group attribute to keep the current one.");
  return false;
}

}  // namespace ruvo::provider
