// Create and Update of ruvo_dns_record, with the dynamic A/AAAA fallback:
// a record declared without content is first sent without an address; when
// the service refuses that, it is sent once more with an address: on create
// the root domain's, on update the record's own current one (the root
// domain's only when the record has none), so an update never moves the
// address that the service maintains.
#include <string>

#include "internal/provider/diagnostics.h"
#include "internal/provider/ip_address.h"
#include "internal/provider/resource_dns_record.h"
#include "internal/provider/resource_dns_record_consistency.h"
#include "internal/provider/resource_dns_record_id.h"
#include "internal/provider/resource_dns_record_mapping.h"
#include "internal/provider/resource_dns_record_rules.h"
#include "internal/provider/resource_dns_record_stable.h"
#include "internal/provider/resource_dns_record_write_errors.h"
#include "internal/provider/text.h"

namespace ruvo::provider {
namespace {

// The request's content and TTL checked again, now that every value is known.
bool validateRequest(const client::DNSRecordRequest& req, bool dynamicIntent,
                     framework::Diagnostics& diags) {
  // Content is checked before TTL and a failure stops there, so a request wrong in both reports
  // just the content. The literal true tells the validator that the values are final, not still
  // unknown as they may be while planning.
  if (!validateDNSRecordContentForTypeWithKnowledge(req.RecordType, req.Content, true,
                                                    dynamicIntent, diags)) {
    return false;
  }
  return validateRecordTTLSeconds(req.TTL, diags);
}

// The address a dynamic record holds at the service now, when its content
// is an address of the record type's family.
std::optional<std::string> liveAddress(const client::DNSRecord& record) {
  // Type and content are trimmed, and the type upper-cased, before they are compared, so
  // differences in case or padding in the service's answer don't hide a usable address.
  const std::string type = toUpper(trimSpace(record.RecordType));
  const std::optional<IPAddress> address = parseIPAddress(trimSpace(record.Content));
  // The two sides must agree on the family: an A record holding IPv6 text gives true != false and
  // yields nothing, while an AAAA record holding IPv6 text gives false != false and passes.
  if (!address || (type == "A") != address->is4()) return std::nullopt;
  return canonicalIPText(*address);
}

}  // namespace

// Fills in a missing address from the root domain. The bool says whether the returned request may
// be sent; when it is false, an error has already been added to diags, so callers need not add one
// for the lookup itself.
std::pair<client::CreateDNSRecordRequest, bool> dnsRecordResource::applyDynamicBootstrapFallback(
    framework::Context ctx, int64_t domainID, client::CreateDNSRecordRequest req,
    framework::Diagnostics& diags) const {
  // A request that already carries content comes back untouched, without a call to the service.
  if (req.Content) return {std::move(req), true};
  auto domain = clientProvider->client->GetDomainByID(ctx, domainID);
  if (domain.err) {
    diags.AddError(diagnosticSummary("Unable to fetch Ruvo domain for dynamic fallback", domain.err),
                   domain.err.Text());
    return {std::move(req), false};
  }
  const std::string type = toUpper(trimSpace(req.RecordType));
  std::string address;
  if (type == "A") {
    address = trimSpace(domain.value.IPv4Address);
    if (address.empty()) {
      diags.AddError("Unable to emulate dynamic A record",
                     "Ruvo rejected omitted IPv4 content and the root domain has no IPv4 address "
                     "to bootstrap from.");
      return {std::move(req), false};
    }
  } else if (type == "AAAA") {
    address = trimSpace(domain.value.IPv6Address);
    if (address.empty()) {
      diags.AddError("Unable to emulate dynamic AAAA record",
                     "Ruvo rejected omitted IPv6 content and the root domain has no IPv6 address "
                     "to bootstrap from.");
      return {std::move(req), false};
    }
  } else {
    // Other types have no address to borrow from the domain: the request goes back unchanged, its
    // content still absent.
    return {std::move(req), true};
  }
  req.Content = address;
  // A blank group takes the domain's. Create puts the original back when the plan's group is
  // known, and dynamicUpdateAddress uses nothing but the content, so an update doesn't pick up
  // this group.
  if (trimSpace(req.Group).empty()) req.Group = trimSpace(domain.value.Group);
  return {std::move(req), true};
}

// Finds the address for the second try of an update. An empty result means there is nothing to
// send: a lookup failed and diags says why, or the type has no address to borrow.
std::optional<std::string> dnsRecordResource::dynamicUpdateAddress(
    framework::Context ctx, const DNSRecordID& id, const client::UpdateDNSRecordRequest& req,
    framework::Diagnostics& diags) const {
  auto current = clientProvider->client->GetDNSRecord(ctx, id.domainID, id.recordID);
  if (current.err) {
    diags.AddError(diagnosticSummary("Unable to read Ruvo DNS record", current.err),
                   current.err.Text());
    return std::nullopt;
  }
  // Reached first so that the root domain is asked only when the record's current content is no
  // address of its own family.
  if (std::optional<std::string> address = liveAddress(current.value)) return address;
  auto [seeded, usable] = applyDynamicBootstrapFallback(ctx, id.domainID, req, diags);
  if (!usable) return std::nullopt;
  return seeded.Content;
}

void dnsRecordResource::Create(framework::Context ctx,
                               const framework::resource::CreateRequest& req,
                               framework::resource::CreateResponse& resp) {
  dnsRecordResourceModel plan;
  resp.Diagnostics.Append(req.Plan.Get(plan));
  // Every step below that can fail adds its own diagnostic and returns before anything is sent, so
  // a create that stops here leaves the service unchanged.
  if (resp.Diagnostics.HasError()) return;
  const client::Client* api = clientOf(clientProvider, resp.Diagnostics);
  if (api == nullptr) return;

  auto root = resolveRootDomain(ctx, *clientProvider, plan.Hostname.Get(), resp.Diagnostics);
  if (!root) return;
  if (!checkNodeNameMatchesHostname(plan, root->Name, resp.Diagnostics)) return;

  // The request keeps the configured spelling, merely trimmed; the upper-case copy serves the
  // dynamic decision alone.
  const std::string recordType = trimSpace(plan.RecordType.Get());
  auto [dynamicIntent, ok] =
      resolveDynamicIntent(toUpper(recordType), plan.Content, plan.Dynamic, resp.Diagnostics);
  if (!ok) return;

  client::CreateDNSRecordRequest createReq{
      .NodeName = recordNodeName(plan.NodeName, plan.Hostname, root->Name),
      .RecordType = recordType,
      .Content = stringPointerFromOptionalContent(plan.Content),
      .TTL = int64FromOptional(plan.TTL),
      .State = boolPointerFromOptional(plan.Enabled),
      .Group = stringFromOptional(plan.Group),
      .Host = stringFromOptional(plan.Host),
  };
  // Normalising comes before validation so that the checks see the values that are about to be
  // sent.
  createReq = normalizeDNSRecordCreateRequestForType(createReq);
  if (!validateRequest(createReq, dynamicIntent, resp.Diagnostics)) return;

  auto created = api->CreateDNSRecord(ctx, root->ID, createReq);
  // All three conditions are needed: without dynamicIntent, a refusal of empty content is the
  // user's error to see, and any other error would not be cured by adding an address.
  if (created.err && dynamicIntent && isUnsupportedEmptyContentError(created.err)) {
    auto [retryReq, usable] =
        applyDynamicBootstrapFallback(ctx, root->ID, createReq, resp.Diagnostics);
    // A configured group, even an empty one, is what state must hold.
    if (plan.Group.IsKnown()) retryReq.Group = createReq.Group;
    // When no address could be found, `created` still holds the first refusal, so it is reported
    // below along with the fallback's own error.
    if (usable) created = api->CreateDNSRecord(ctx, root->ID, retryReq);
  }
  // Runs before the error check, so the domain's records are forgotten after a failed create too:
  // an error doesn't prove that the service changed nothing.
  clientProvider->records->Forget(root->ID);
  if (created.err) {
    // The diagnostic is given createReq, the request as first sent, even when the second try is
    // the one that failed.
    addDNSRecordCreateDiagnostic(createReq, *root, plan.Hostname.Get(), created.err,
                                 resp.Diagnostics);
    return;
  }

  dnsRecordResourceModel state = mapDNSRecordToState(created.value, dynamicIntent);
  // The ID joins domain and record: domain 12 and record 345 give "12/345". Both numbers come from
  // the service's answer.
  state.ID = framework::StringValue::Of(std::to_string(created.value.DomainID) + "/" +
                                        std::to_string(created.value.ID));
  keepEquivalentValues(plan, state);
  // Both adjustments compare with the plan and must come before Set, which hands over the state as
  // it then stands.
  keepPlannedServiceTTL(plan, state);
  resp.Diagnostics.Append(resp.State.Set(state));
}

void dnsRecordResource::Update(framework::Context ctx,
                               const framework::resource::UpdateRequest& req,
                               framework::resource::UpdateResponse& resp) {
  dnsRecordResourceModel plan, prior;
  resp.Diagnostics.Append(req.Plan.Get(plan));
  resp.Diagnostics.Append(req.State.Get(prior));
  if (resp.Diagnostics.HasError()) return;
  auto [api, id] = storedRecord(prior, resp.Diagnostics);
  if (api == nullptr) return;

  // The domain name comes from the plan, then from the prior state, and only when both are unknown
  // or blank from a lookup at the service. A planned name of blanks trims to empty and so counts
  // as missing.
  std::string domainName = plan.DomainName.IsKnown() ? trimSpace(plan.DomainName.Get()) : "";
  if (domainName.empty() && prior.DomainName.IsKnown()) {
    domainName = trimSpace(prior.DomainName.Get());
  }
  if (domainName.empty()) {
    auto root = resolveRootDomain(ctx, *clientProvider, plan.Hostname.Get(), resp.Diagnostics);
    if (!root) return;
    domainName = root->Name;
  }

  const std::string recordType = trimSpace(plan.RecordType.Get());
  auto [dynamicIntent, ok] =
      resolveDynamicIntent(toUpper(recordType), plan.Content, plan.Dynamic, resp.Diagnostics);
  if (!ok) return;

  // Node name, TTL, state, group and host fall back to the prior state when the plan doesn't know
  // them. Content deliberately has no such fallback: filling it from state would send an old
  // address for a record declared without one.
  client::UpdateDNSRecordRequest updateReq{
      .NodeName = recordNodeName(preferKnownString(plan.NodeName, prior.NodeName), plan.Hostname,
                                 domainName),
      .RecordType = recordType,
      .Content = stringPointerFromOptionalContent(plan.Content),
      .TTL = int64FromOptional(preferKnownInt64(plan.TTL, prior.TTL)),
      .State = boolPointerFromOptional(preferKnownBool(plan.Enabled, prior.Enabled)),
      .Group = stringFromOptional(preferKnownString(plan.Group, prior.Group)),
      .Host = stringFromOptional(preferKnownString(plan.Host, prior.Host)),
  };
  updateReq = normalizeDNSRecordUpdateRequestForType(updateReq);
  if (!validateRequest(updateReq, dynamicIntent, resp.Diagnostics)) return;

  auto updated = api->UpdateDNSRecord(ctx, id.domainID, id.recordID, updateReq);
  if (updated.err && dynamicIntent && isUnsupportedEmptyContentError(updated.err)) {
    if (std::optional<std::string> address =
            dynamicUpdateAddress(ctx, id, updateReq, resp.Diagnostics)) {
      // Nothing but the content differs between the two tries. If no address was found, `updated`
      // keeps the first refusal and the code below reports it.
      updateReq.Content = std::move(address);
      updated = api->UpdateDNSRecord(ctx, id.domainID, id.recordID, updateReq);
    }
  }
  clientProvider->records->Forget(id.domainID);
  if (updated.err) {
    // Unlike in Create, the request itself was changed for the second try, so the diagnostic shows
    // the address that was sent last.
    addDNSRecordWriteDiagnostic("update", updateReq.RecordType, updateReq.Content, updated.err,
                                resp.Diagnostics);
    return;
  }

  // The write is done: its read-back finishes even when Terraform is stopping,
  // or the update would be reported as failed.
  auto fetched = api->GetDNSRecord(std::stop_token(), id.domainID, id.recordID);
  if (fetched.err) {
    resp.Diagnostics.AddError(diagnosticSummary("Unable to read Ruvo DNS record", fetched.err),
                              fetched.err.Text());
    return;
  }
  // State is built from the record as read back, so it holds what the service stored, not what was
  // requested.
  dnsRecordResourceModel nextState = mapDNSRecordToState(fetched.value, dynamicIntent);
  // The update addressed the record by the ID in the prior state, and that identity carries over
  // unchanged.
  nextState.ID = prior.ID;
  keepEquivalentValues(plan, nextState);
  keepPlannedServiceTTL(plan, nextState);
  resp.Diagnostics.Append(resp.State.Set(nextState));
}

}  // namespace ruvo::provider
