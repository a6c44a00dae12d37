// The domain and DNS record operations: each formats its path, supplies the
// body and the response record, and post-processes the decoded result.
#include <string>

#include "internal/ruvoclient/answer_evidence.h"
#include "internal/ruvoclient/client.h"
#include "internal/ruvoclient/normalize.h"
#include "internal/ruvoclient/path_escape.h"
#include "internal/ruvoclient/paths.h"
#include "internal/ruvoclient/payload.h"
#include "internal/ruvoclient/request.h"
#include "internal/ruvoclient/wire_records.h"

namespace ruvo::client {

// The entries alone do not decide whether the answer counts: checkDomainList also gets
// response.Listed and the body kept in target, and an error from it replaces the list.
Result<std::vector<Domain>> Client::ListDomains(stop::Token ctx) const {
  ListDomainsResponse response;
  const ResponseTarget target(response);
  const Result<void> sent = doRequest(ctx, "GET", domainsPath(), nullptr, &target);
  if (sent.error()) return sent.error();
  if (Error err =
          checkDomainList(response.Domains, response.Listed, "GET " + domainsPath(), target.body)) {
    return err;
  }
  // A member is not moved implicitly on return; without std::move the whole list would be copied
  // into the Result.
  return std::move(response.Domains);
}

// The ID goes into the check as well as into the path, so a 2xx answer is not yet a success: it
// must also pass checkDomainAnswer for that ID.
Result<Domain> Client::GetDomainByID(stop::Token ctx, int64_t domainID) const {
  GetDomainResponse response;
  const ResponseTarget target(response);
  const std::string path = domainPath(domainID);
  const Result<void> sent = doRequest(ctx, "GET", path, nullptr, &target);
  if (sent.error()) return sent.error();
  if (Error err = checkDomainAnswer(response.Record, "GET " + path, domainID, target.body)) {
    return err;
  }
  return std::move(response.Record);
}

// hostname is the one piece of free text put into a path here, the other paths being built from
// integer IDs at most, so it alone passes through escapePathSegment.
Result<RootDomain> Client::GetRootDomain(stop::Token ctx, std::string_view hostname) const {
  GetRootResponse response;
  const ResponseTarget target(response);
  const std::string path = domainsPath() + "/getroot/" + escapePathSegment(hostname);
  const Result<void> sent = doRequest(ctx, "GET", path, nullptr, &target);
  if (sent.error()) return sent.error();
  // Both parts are required: an answer with ID 12 and no name fails just as one with a name and ID
  // 0 does.
  if (response.ID == 0 || response.DomainName.empty()) {
    return Error::New("ruvo API returned an incomplete root domain response");
  }
  return RootDomain{response.ID, std::move(response.DomainName)};
}

Result<std::vector<DNSRecord>> Client::ListDNSRecords(stop::Token ctx, int64_t domainID) const {
  ListDNSRecordsResponse response;
  const ResponseTarget target(response);
  const std::string path = recordsPath(domainID);
  const Result<void> sent = doRequest(ctx, "GET", path, nullptr, &target);
  if (sent.error()) return sent.error();
  const std::string request = "GET " + path;
  if (Error err = checkRecordList(response.DNSRecords, response.Listed,
                                  {.request = request, .domainID = domainID}, target.body)) {
    return err;
  }
  // Runs after the check, which therefore sees the entries as they were decoded. The loop variable
  // is a reference, so the changes land in the list that is returned.
  for (DNSRecord& record : response.DNSRecords) normalizeDNSRecord(record);
  return std::move(response.DNSRecords);
}

// Both IDs form the path and both go to the check; no .written is given, since a read has no sent
// fields to compare with.
Result<DNSRecord> Client::GetDNSRecord(stop::Token ctx, int64_t domainID, int64_t recordID) const {
  GetDNSRecordResponse response;
  const ResponseTarget target(response);
  const std::string path = recordPath(domainID, recordID);
  const Result<void> sent = doRequest(ctx, "GET", path, nullptr, &target);
  if (sent.error()) return sent.error();
  const std::string request = "GET " + path;
  if (Error err = checkRecordAnswer(
          response.Record, {.request = request, .domainID = domainID, .recordID = recordID},
          target.body)) {
    return err;
  }
  normalizeDNSRecord(response.Record);
  return std::move(response.Record);
}

// A create that Ruvo accepted without answering with the record it made
// may have made one all the same: its outcome is unknown.
Result<DNSRecord> Client::CreateDNSRecord(stop::Token ctx, int64_t domainID,
                                          const CreateDNSRecordRequest& req) const {
  GetDNSRecordResponse response;
  const ResponseTarget target(response);
  const RequestBody body{buildDNSRecordUpsertPayload(req)};
  const std::string path = recordsPath(domainID);
  // Each POST to this path asks for a new record, so a blind repeat could leave two. Update and
  // delete name one existing record and keep the default, Repeatable::Always.
  const Result<void> sent =
      doRequest(ctx, "POST", path, &body, &target, Repeatable::IfNotActedUpon);
  // Passed on as it is: a failed exchange already carries its own marks, and only an error from
  // the check below is marked here.
  if (sent.error()) return sent.error();
  const std::string request = "POST " + path;
  if (Error err = checkRecordAnswer(response.Record,
                                    {.request = request, .domainID = domainID, .written = &req},
                                    target.body)) {
    return Error::OutcomeUnknown(std::move(err));
  }
  normalizeDNSRecord(response.Record);
  return std::move(response.Record);
}

// Posts to the path of a single record, so a repeat after a lost answer sends the same fields to
// the same record instead of adding another.
Result<DNSRecord> Client::UpdateDNSRecord(stop::Token ctx, int64_t domainID, int64_t recordID,
                                          const UpdateDNSRecordRequest& req) const {
  GetDNSRecordResponse response;
  const ResponseTarget target(response);
  const RequestBody body{buildDNSRecordUpsertPayload(req)};
  const std::string path = recordPath(domainID, recordID);
  const Result<void> sent = doRequest(ctx, "POST", path, &body, &target);
  if (sent.error()) return sent.error();
  const std::string request = "POST " + path;
  // The answer is held against both the IDs and the fields sent. Unlike in a create, a failed
  // check is returned without the OutcomeUnknown mark.
  if (Error err = checkRecordAnswer(
          response.Record,
          {.request = request, .domainID = domainID, .recordID = recordID, .written = &req},
          target.body)) {
    return err;
  }
  normalizeDNSRecord(response.Record);
  return std::move(response.Record);
}

// With no target, no body is decoded and no record is checked: success means only that doRequest
// succeeded.
Result<void> Client::DeleteDNSRecord(stop::Token ctx, int64_t domainID, int64_t recordID) const {
  return doRequest(ctx, "DELETE", recordPath(domainID, recordID), nullptr, nullptr);
}

}  // namespace ruvo::client
