// Create and Update of ruvo_dns_record, with the dynamic A/AAAA fallback:
// a record declared without content is first sent without an address; when
// the service refuses that, it is seeded from the root domain and sent once
// more.
#include <string>

#include "internal/provider/diagnostics.h"
#include "internal/provider/resource_dns_record.h"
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
  if (!validateDNSRecordContentForTypeWithKnowledge(req.RecordType, req.Content, true,
                                                    dynamicIntent, diags)) {
    return false;
  }
  return validateRecordTTLSeconds(req.TTL, diags);
}

}  // namespace

std::pair<client::CreateDNSRecordRequest, bool> dnsRecordResource::applyDynamicBootstrapFallback(
    framework::Context ctx, int64_t domainID, client::CreateDNSRecordRequest req,
    framework::Diagnostics& diags) const {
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
    return {std::move(req), true};
  }
  req.Content = address;
  if (trimSpace(req.Group).empty()) req.Group = trimSpace(domain.value.Group);
  return {std::move(req), true};
}

void dnsRecordResource::Create(framework::Context ctx,
                               const framework::resource::CreateRequest& req,
                               framework::resource::CreateResponse& resp) {
  dnsRecordResourceModel plan;
  resp.Diagnostics.Append(req.Plan.Get(plan));
  if (resp.Diagnostics.HasError()) return;
  const client::Client* api = clientOf(clientProvider, resp.Diagnostics);
  if (api == nullptr) return;

  auto root = resolveRootDomain(ctx, *clientProvider, plan.Hostname.Get(), resp.Diagnostics);
  if (!root) return;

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
  createReq = normalizeDNSRecordCreateRequestForType(createReq);
  if (!validateRequest(createReq, dynamicIntent, resp.Diagnostics)) return;

  auto created = api->CreateDNSRecord(ctx, root->ID, createReq);
  if (created.err && dynamicIntent && isUnsupportedEmptyContentError(created.err)) {
    auto [retryReq, usable] =
        applyDynamicBootstrapFallback(ctx, root->ID, createReq, resp.Diagnostics);
    if (usable) created = api->CreateDNSRecord(ctx, root->ID, retryReq);
  }
  clientProvider->records->Forget(root->ID);
  if (created.err) {
    addDNSRecordWriteDiagnostic("create", createReq.RecordType, createReq.Content, created.err,
                                resp.Diagnostics);
    return;
  }

  dnsRecordResourceModel state = mapDNSRecordToState(created.value, dynamicIntent);
  state.ID = framework::StringValue::Of(std::to_string(created.value.DomainID) + "/" +
                                        std::to_string(created.value.ID));
  keepEquivalentValues(plan, state);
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
    auto [retryReq, usable] =
        applyDynamicBootstrapFallback(ctx, id.domainID, updateReq, resp.Diagnostics);
    if (usable) {
      updateReq.Content = retryReq.Content;
      updateReq.Group = retryReq.Group;
      updated = api->UpdateDNSRecord(ctx, id.domainID, id.recordID, updateReq);
    }
  }
  clientProvider->records->Forget(id.domainID);
  if (updated.err) {
    addDNSRecordWriteDiagnostic("update", updateReq.RecordType, updateReq.Content, updated.err,
                                resp.Diagnostics);
    return;
  }

  auto fetched = api->GetDNSRecord(ctx, id.domainID, id.recordID);
  if (fetched.err) {
    resp.Diagnostics.AddError(diagnosticSummary("Unable to read Ruvo DNS record", fetched.err),
                              fetched.err.Text());
    return;
  }
  dnsRecordResourceModel nextState = mapDNSRecordToState(fetched.value, dynamicIntent);
  nextState.ID = prior.ID;
  keepEquivalentValues(plan, nextState);
  resp.Diagnostics.Append(resp.State.Set(nextState));
}

}  // namespace ruvo::provider
