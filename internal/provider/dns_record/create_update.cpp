// Create and Update of ruvo_dns_record, with the dynamic A/AAAA fallback:
// a record declared without content is first sent without an address; when
// the service refuses that, it is sent once more with an address: on create
// the root domain's, on update the record's own current one (the root
// domain's only when the record has none), so an update never moves the
// address that the service maintains.
#include <string>
#include <tuple>
#include <type_traits>

#include "internal/provider/diagnostics.h"
#include "internal/provider/dns_record/consistency.h"
#include "internal/provider/dns_record/mapping.h"
#include "internal/provider/dns_record/record_id.h"
#include "internal/provider/dns_record/resource.h"
#include "internal/provider/dns_record/rules.h"
#include "internal/provider/dns_record/stable_values.h"
#include "internal/provider/dns_record/write_errors.h"
#include "internal/provider/record_content/ip_address.h"
#include "internal/provider/string_value.h"
#include "internal/provider/zone_view/root_domain.h"
#include "internal/text/trim.h"

namespace ruvo::provider {
namespace {

// The request's content and TTL checked again, now that every value is known;
// content the record already holds (`contentHeld`) is not judged again.
bool validateRequest(const client::DNSRecordRequest& req, const client::RecordType& type,
                     bool dynamicIntent, bool contentHeld, framework::Diagnostics& diags) {
  // Held content skips only the content check; the TTL is checked in either case.
  if (!contentHeld && !validateDNSRecordContentForType(type, req.Content, dynamicIntent, diags)) {
    return false;
  }
  return validateRecordTTLSeconds(req.TTL, diags);
}

// The address a dynamic record holds at the service now, when its content
// is an address of the record type's family.
std::optional<std::string> liveAddress(const client::DNSRecord& record) {
  const client::RecordType type(record.RecordType);
  // Any type other than A is read as IPv6, so an IPv4 address found in an AAAA record does not
  // count as its address.
  return canonicalIPTextOf(text::trimSpace(record.Content),
                           type.IsA() ? IPAddress::Family::IPv4 : IPAddress::Family::IPv6);
}

// The state of an update that Ruvo accepted but that could not be read
// back: the plan, with what it left open taken from the request sent, then
// from the prior state.
DNSRecordResourceModel writtenState(const DNSRecordResourceModel& plan,
                                    const DNSRecordResourceModel& prior,
                                    const client::UpdateDNSRecordRequest& req, bool dynamicIntent) {
  // Values that the plan knows or sets to null stay as planned; the steps below touch only unknown
  // ones. Dynamic, content and host come first, because the general fill at the end would
  // otherwise give them the prior state's values instead of those just sent.
  DNSRecordResourceModel state = plan;
  if (state.Dynamic.IsUnknown()) state.Dynamic = framework::BoolValue::Of(dynamicIntent);
  if (state.Content.IsUnknown()) {
    // A dynamic record keeps null content in state even when the request sent carried a fallback
    // address, so that address does not show up as configured content.
    state.Content =
        dynamicIntent ? framework::StringValue::Null() : mapString(req.Content.value_or(""));
  }
  // The host is taken from the request, not the plan, because normalizing the request can put a
  // CNAME's target there.
  if (state.Host.IsUnknown()) state.Host = mapString(req.Host);
  auto fill = [](auto& value, const auto& from) {
    using Value = std::remove_cvref_t<decltype(value)>;
    // Terraform accepts no unknown value in the state after an apply, so a prior value that is
    // itself unknown becomes null.
    if (value.IsUnknown()) value = from.IsUnknown() ? Value::Null() : from;
  };
  // Runs fill over each field bound in kFields, so a field added to that tuple is covered without
  // a change here.
  std::apply(
      [&](const auto&... field) { (fill(state.*(field.member), prior.*(field.member)), ...); },
      DNSRecordResourceModel::kFields);
  return state;
}

}  // namespace

// Gives a request without content the root domain's address for its record type. A request that
// already has content comes back as it is, without a fetch. An empty result means that an error
// was added to diags, so callers just stop.
std::optional<client::CreateDNSRecordRequest> DNSRecordResource::withDomainAddress(
    framework::Context ctx, int64_t domainID, client::CreateDNSRecordRequest req,
    framework::Diagnostics& diags) const {
  if (req.Content) return req;
  auto domain = clientProvider->domains->GetDomainByID(ctx, domainID);
  if (domain.error()) {
    addServiceError(diags, "Unable to fetch Ruvo domain for dynamic fallback", domain.error());
    return std::nullopt;
  }
  const client::RecordType type(req.RecordType);
  if (!type.IsAddress()) return req;
  const bool v4 = type.IsA();
  // An A record takes the domain's IPv4 address and the other address type its IPv6 address; the
  // two are not interchangeable, so a domain with only the other family ends in the error below.
  const std::string_view address =
      text::trimSpace(v4 ? domain.value().IPv4Address : domain.value().IPv6Address);
  if (address.empty()) {
    const std::string family = v4 ? "IPv4" : "IPv6";
    diags.AddError("Unable to emulate dynamic " + type.Text() + " record",
                   "Ruvo rejected omitted " + family + " content and the root domain has no " +
                       family + " address to bootstrap from.");
    return std::nullopt;
  }
  req.Content = std::string(address);
  // The domain's group comes along only when the request names none. Create undoes this when the
  // plan has a known group.
  if (text::trimSpace(req.Group).empty()) req.Group = text::trimSpace(domain.value().Group);
  return req;
}

// Finds the address for the second attempt of an update. The record is read first and its own
// address wins; the root domain's is asked for only when the record's content is no address of its
// type's family.
std::optional<std::string> DNSRecordResource::dynamicUpdateAddress(
    framework::Context ctx, const DNSRecordID& id, const client::UpdateDNSRecordRequest& req,
    framework::Diagnostics& diags) const {
  auto current = clientProvider->zones->RecordNow(ctx, id.domainID, id.recordID);
  if (current.error()) {
    addServiceError(diags, "Unable to read Ruvo DNS record", current.error());
    return std::nullopt;
  }
  if (std::optional<std::string> address = liveAddress(current.value())) return address;
  // Only the content of the seeded request is used, so a group that withDomainAddress fills in
  // does not reach the update.
  std::optional<client::CreateDNSRecordRequest> seeded =
      withDomainAddress(ctx, id.domainID, req, diags);
  if (!seeded) return std::nullopt;
  return std::move(seeded->Content);
}

void DNSRecordResource::Create(framework::Context ctx,
                               const framework::resource::CreateRequest& req,
                               framework::resource::CreateResponse& resp) {
  DNSRecordResourceModel plan;
  resp.Diagnostics.Append(req.Plan.Get(plan));
  if (resp.Diagnostics.HasError()) return;
  // clientProvider is dereferenced from here on, so a null result has to end the call first.
  if (reachableProviderData(clientProvider, resp.Diagnostics) == nullptr) return;

  // The root domain is needed before anything else: its name turns the hostname into a node name,
  // and its ID says in which zone to create the record.
  auto root = foundRootDomain(clientProvider->rootDomains->Resolve(ctx, plan.Hostname.Get()),
                              resp.Diagnostics);
  if (!root) return;
  if (!checkNodeNameMatchesHostname(plan, root->Name, resp.Diagnostics)) return;

  const client::RecordType type(plan.RecordType.Get());
  const std::optional<bool> dynamicIntent =
      resolveDynamicIntent(type, plan.Content, plan.Dynamic, resp.Diagnostics);
  // An empty optional ends the call, while a contained false is a valid answer and goes on. Later
  // tests must therefore read *dynamicIntent, not the optional itself.
  if (!dynamicIntent) return;

  const client::CreateDNSRecordRequest createReq = createRequestOf(plan, root->Name);
  // contentHeld is false because a record yet to be created holds no content.
  if (!validateRequest(createReq, type, *dynamicIntent, false, resp.Diagnostics)) return;

  ZoneView::Created landed = clientProvider->zones->Create(
      ctx, root->ID, createReq,
      [&](const client::Error& err) -> std::optional<client::CreateDNSRecordRequest> {
        // A second request is offered only for a dynamic record whose missing content was the
        // reason for the refusal; any other error stands as it is.
        if (!*dynamicIntent || !isUnsupportedEmptyContentError(err)) return std::nullopt;
        std::optional<client::CreateDNSRecordRequest> retryReq =
            withDomainAddress(ctx, root->ID, createReq, resp.Diagnostics);
        // A configured group, even an empty one, is what state must hold.
        if (retryReq && plan.Group.IsKnown()) retryReq->Group = createReq.Group;
        return retryReq;
      });
  // The outcomes are tested in order: a check that failed, then a refusal because the record
  // exists, and only then the result of the create itself.
  if (landed.unchecked) {
    addServiceError(resp.Diagnostics, "Unable to create Ruvo DNS record", landed.unchecked);
    return;
  }
  if (landed.refused) {
    resp.Diagnostics.AddError("Ruvo DNS record already exists", *landed.refused);
    return;
  }
  client::Result<client::DNSRecord>& created = landed.created;
  // Twins are only a warning: the code goes on to the create's result, and a created record is
  // still stored in state.
  if (landed.twins) resp.Diagnostics.AddWarning("Ruvo DNS record held twice", *landed.twins);
  if (created.error()) {
    addDNSRecordCreateDiagnostic(createReq, *root, plan.Hostname.Get(), created.error(),
                                 resp.Diagnostics);
    return;
  }

  DNSRecordResourceModel state = mapDNSRecordToState(created.value(), *dynamicIntent);
  // mapDNSRecordToState leaves the ID null, so it is formed here from the IDs in the service's
  // answer.
  state.ID = framework::StringValue::Of(
      formatDNSRecordID({.domainID = created.value().DomainID, .recordID = created.value().ID}));
  // These two steps compare the plan with the mapped state, so they must follow the mapping and
  // precede the Set.
  keepEquivalentValues(plan, state);
  keepPlannedServiceTTL(plan, state);
  resp.Diagnostics.Append(resp.State.Set(state));
}

void DNSRecordResource::Update(framework::Context ctx,
                               const framework::resource::UpdateRequest& req,
                               framework::resource::UpdateResponse& resp) {
  DNSRecordResourceModel plan, prior;
  resp.Diagnostics.Append(req.Plan.Get(plan));
  resp.Diagnostics.Append(req.State.Get(prior));
  if (resp.Diagnostics.HasError()) return;
  const std::optional<StoredRecord> stored = storedRecord(prior, resp.Diagnostics);
  if (!stored) return;
  const DNSRecordID& id = stored->id;

  // The domain name comes from the plan, then from the prior state; the hostname is resolved only
  // when both are empty, which spares a lookup in the usual update.
  std::string domainName = stringFromOptional(plan.DomainName);
  if (domainName.empty()) domainName = stringFromOptional(prior.DomainName);
  if (domainName.empty()) {
    auto root = foundRootDomain(clientProvider->rootDomains->Resolve(ctx, plan.Hostname.Get()),
                                resp.Diagnostics);
    if (!root) return;
    domainName = root->Name;
  }

  const client::RecordType type(plan.RecordType.Get());
  const std::optional<bool> dynamicIntent =
      resolveDynamicIntent(type, plan.Content, plan.Dynamic, resp.Diagnostics);
  if (!dynamicIntent) return;

  // The prior state goes in as well, so that the request can fall back on it and leave out a TTL
  // that has not changed.
  client::UpdateDNSRecordRequest updateReq = updateRequestOf(plan, prior, domainName);
  if (!validateRequest(updateReq, type, *dynamicIntent, holdsContent(prior, type, plan.Content),
                       resp.Diagnostics)) {
    return;
  }

  ZoneView::Updated updated = clientProvider->zones->Update(
      ctx, id.domainID, id.recordID, updateReq,
      [&](const client::Error& err) -> std::optional<client::UpdateDNSRecordRequest> {
        if (!*dynamicIntent || !isUnsupportedEmptyContentError(err)) return std::nullopt;
        std::optional<std::string> address =
            dynamicUpdateAddress(ctx, id, updateReq, resp.Diagnostics);
        // dynamicUpdateAddress has already reported why there is no address, so the callback only
        // declines the second attempt.
        if (!address) return std::nullopt;
        // Starting from a copy of the first request keeps every other field the same; the second
        // attempt differs in its content alone.
        client::UpdateDNSRecordRequest retryReq = updateReq;
        retryReq.Content = std::move(address);
        return retryReq;
      });
  // From here on updateReq is the request that was sent, possibly with the fallback address, and
  // the diagnostics and writtenState below use that content. The assignment must wait until Update
  // has returned, because the callback reads updateReq by reference.
  updateReq = std::move(updated.sent);
  const client::Error& answerErr = updated.answer.error();
  // An answer that merely lacks the record is not a failed write, so it passes this test and is
  // handled below.
  if (answerErr && !client::IsWithoutRecord(answerErr)) {
    addDNSRecordWriteDiagnostic("update", type, updateReq.Content, stored->About(answerErr),
                                resp.Diagnostics);
    return;
  }

  // written points into updated, either at the answer or at the record read back, so updated has
  // to stay alive and unchanged until the mapping is done.
  const client::DNSRecord* written = answerErr ? nullptr : &updated.answer.value();
  if (answerErr) {
    // Ruvo accepted the update but its answer does not show the record. The
    // write is done, and the failure to read it back does not undo it.
    const client::Result<client::DNSRecord>& fetched = *updated.readBack;
    if (fetched.error()) {
      resp.Diagnostics.AddWarning(
          "Ruvo DNS record updated but not read back",
          stored->About(answerErr).Text() + "\n" + stored->About(fetched.error()).Text() +
              "\n\nRuvo accepted the update, so the state holds the values written; the next "
              "refresh reads the record as Ruvo holds it.");
      resp.Diagnostics.Append(resp.State.Set(writtenState(plan, prior, updateReq, *dynamicIntent)));
      return;
    }
    written = &fetched.value();
  }
  DNSRecordResourceModel nextState = mapDNSRecordToState(*written, *dynamicIntent);
  // The ID is carried over from the prior state instead of being formed again, since an update
  // does not change the record's identity.
  nextState.ID = prior.ID;
  keepEquivalentValues(plan, nextState);
  keepPlannedServiceTTL(plan, nextState);
  resp.Diagnostics.Append(resp.State.Set(nextState));
}

}  // namespace ruvo::provider
