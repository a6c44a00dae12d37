/*
 * Builds each longer path from the shorter one, so domain 7 and record 42 give "/dns/7/record/42",
 * with the IDs in decimal.
 */
#include "internal/ruvoclient/paths.h"

namespace ruvo::client {

std::string domainsPath() { return "/dns"; }

std::string domainPath(int64_t domainID) { return domainsPath() + "/" + std::to_string(domainID); }

std::string recordsPath(int64_t domainID) { return domainPath(domainID) + "/record"; }

std::string recordPath(int64_t domainID, int64_t recordID) {
  return recordsPath(domainID) + "/" + std::to_string(recordID);
}

}  // namespace ruvo::client
