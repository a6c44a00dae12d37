// ModifyPlan of ruvo_dns_record, planning beyond the framework's rules:
// what a change of the configuration does to the values the service
// derives, so that a plan shows what the apply will really do.
#include <optional>

#include "internal/provider/dns_record/consistency.h"
#include "internal/provider/dns_record/hostname_replaces.h"
#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/dns_record/rules.h"
#include "internal/provider/dns_record/stable_values.h"

namespace ruvo::provider {
namespace {

using framework::BoolValue;
using framework::StringValue;

// "dynamic" follows the configuration: an A or AAAA record without content
// is dynamic unless configured otherwise, every other record static. A
// dynamic record keeps no content in state, so unset content is planned
// null rather than the prior static address; while the intent is not known
// yet, neither is unset content.
void planDynamicIntent(const DNSRecordResourceModel& config, DNSRecordResourceModel& plan) {
  const bool intentKnown =
      config.RecordType.IsKnown() && !config.Content.IsUnknown() && !config.Dynamic.IsUnknown();
  if (!intentKnown) {
    if (config.Dynamic.IsNull()) plan.Dynamic = BoolValue::Unknown();
    if (config.Content.IsNull()) plan.Content = StringValue::Unknown();
    return;
  }
  const bool dynamic = config.Dynamic.IsKnown()
                           ? config.Dynamic.Get()
                           : client::RecordType(config.RecordType.Get()).IsAddress() &&
                                 !trimmedContent(config.Content);
  if (config.Dynamic.IsNull()) plan.Dynamic = BoolValue::Of(dynamic);
  if (dynamic && config.Content.IsNull()) plan.Content = StringValue::Null();
}

// Content written in another form of the value the record holds (another
// text of the same address, a CNAME target with its final dot or in other
// letter case) changes nothing: the plan keeps the prior text, which
// Terraform accepts in place of a configured value.
void planEquivalentContent(const DNSRecordResourceModel& config,
                           const DNSRecordResourceModel& prior, DNSRecordResourceModel& plan) {
  if (!plan.RecordType.IsKnown()) return;
  if (holdsContent(prior, client::RecordType(plan.RecordType.Get()), config.Content)) {
    plan.Content = prior.Content;
  }
}

// A CNAME's host is its target: when the target or the type changes and the
// configuration leaves host to the service, the prior host no longer holds.
// A record that stops being a CNAME has no host at all; the update clears
// the one the service holds.
void planHost(const DNSRecordResourceModel& config, const DNSRecordResourceModel& prior,
              DNSRecordResourceModel& plan) {
  if (!config.Host.IsNull()) return;
  const client::RecordType type(plan.RecordType.Get());
  const bool wasCNAME =
      prior.RecordType.IsKnown() && client::RecordType(prior.RecordType.Get()).IsCNAME();
  if (wasCNAME && plan.RecordType.IsKnown() && !type.IsCNAME()) {
    plan.Host = StringValue::Null();
    return;
  }
  const bool typeChanged = !plan.RecordType.IsKnown() || !prior.RecordType.IsKnown() ||
                           type != client::RecordType(prior.RecordType.Get());
  if (typeChanged || (type.IsCNAME() && plan.Content != prior.Content)) {
    plan.Host = StringValue::Unknown();
  }
}

// The service's minimum TTL binds only what a plan changes: a TTL that the
// record already holds (imported, or given before the minimum) stays. `held`
// is the record being kept, or nothing for a new one.
void checkPlannedTTL(const DNSRecordResourceModel& config, const DNSRecordResourceModel* held,
                     framework::Diagnostics& diags) {
  if (held != nullptr && config.TTL.IsKnown() && config.TTL == held->TTL) return;
  validateDNSRecordTTL(config.TTL, diags);
}

// The content rules bind only what a plan changes: content the record
// already holds (in any form of its value) stays, whatever the rules say of
// it. `held` is the record being kept, or nothing for a new one.
void checkPlannedContent(const DNSRecordResourceModel& config, const DNSRecordResourceModel* held,
                         framework::Diagnostics& diags) {
  const std::optional<client::RecordType> type = knownRecordType(config.RecordType);
  if (!type) return;
  framework::Diagnostics contradictions;  // ValidateConfig reports them
  const std::optional<bool> dynamicIntent =
      resolveDynamicIntent(*type, config.Content, config.Dynamic, contradictions);
  if (!dynamicIntent) return;
  if (held != nullptr && holdsContent(*held, *type, config.Content)) return;
  validatePlannedDNSRecordContent(*type, knownContent(config.Content), *dynamicIntent, diags);
}

// A configured TTL of 0 leaves the TTL to the service: an existing record
// keeps the TTL it has (the one the last refresh read), rather than being
// planned back to a 0 that no request can restore. Terraform accepts the
// prior value for a configured one.
void planServiceTTL(const DNSRecordResourceModel& config, const DNSRecordResourceModel& prior,
                    DNSRecordResourceModel& plan) {
  if (config.TTL.IsKnown() && config.TTL.Get() == 0 && prior.TTL.IsKnown()) plan.TTL = prior.TTL;
}

// The service stamps every write: updated_on is unknown exactly when the
// plan changes something.
framework::Value planUpdatedOn(const framework::Value& planned, const framework::Value& prior) {
  const framework::Value* stamp = prior.Attribute("updated_on");
  framework::Value unchanged = planned.WithAttribute("updated_on", *stamp);
  if (unchanged == prior) return unchanged;
  return planned.WithAttribute("updated_on", framework::Value::Unknown(stamp->type()));
}

}  // namespace

void DNSRecordResource::ModifyPlan(framework::Context,
                                   const framework::resource::ModifyPlanRequest& req,
                                   framework::resource::ModifyPlanResponse& resp) {
  DNSRecordResourceModel config, plan, prior;
  resp.Diagnostics.Append(req.Config.Get(config));
  resp.Diagnostics.Append(resp.Plan.Get(plan));
  const bool exists = !req.State.IsNull();
  if (exists) resp.Diagnostics.Append(req.State.Get(prior));
  if (resp.Diagnostics.HasError()) return;

  planDynamicIntent(config, plan);
  // A new hostname replaces the record; Terraform plans its create anew.
  const bool kept = exists && prior.Hostname.IsKnown() && plan.Hostname.IsKnown() &&
                    sameHostname(prior.Hostname.Get(), plan.Hostname.Get());
  if (kept) {
    std::optional<std::string_view> domain;
    if (prior.DomainName.IsKnown()) domain = prior.DomainName.Get();
    checkNodeNameMatchesHostname(config, domain, resp.Diagnostics);
    checkGroupNotCleared(config, prior, resp.Diagnostics);
    planEquivalentContent(config, prior, plan);
    planHost(config, prior, plan);
    planServiceTTL(config, prior, plan);
  }
  checkPlannedContent(config, kept ? &prior : nullptr, resp.Diagnostics);
  checkPlannedTTL(config, kept ? &prior : nullptr, resp.Diagnostics);
  if (resp.Diagnostics.HasError()) return;
  resp.Diagnostics.Append(resp.Plan.Set(plan));
  if (kept) resp.Plan = framework::Plan(planUpdatedOn(resp.Plan.Raw(), req.State.Raw()));
}

}  // namespace ruvo::provider
