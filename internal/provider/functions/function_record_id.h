// The function provider::ruvo::record_id(domain_id, record_id): the ID of a
// ruvo_dns_record ("101/5001") from its two numbers, as an import block's
// id takes it.
#pragma once

#include <memory>

#include "framework/function.h"

namespace ruvo::provider {

std::unique_ptr<framework::Function> NewRecordIDFunction();

}  // namespace ruvo::provider
