// The URL paths of the service's domain and record operations, relative to
// the base URL: what the requests are sent to, and what texts that name a
// request show.
#pragma once

#include <cstdint>
#include <string>

namespace ruvo::client {

// "/dns": the account's domains.
std::string domainsPath();
// "/dns/<domain ID>".
std::string domainPath(int64_t domainID);
// "/dns/<domain ID>/record": the domain's records.
std::string recordsPath(int64_t domainID);
// "/dns/<domain ID>/record/<record ID>".
std::string recordPath(int64_t domainID, int64_t recordID);

}  // namespace ruvo::client
