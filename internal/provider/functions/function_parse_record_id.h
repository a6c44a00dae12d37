// The function provider::ruvo::parse_record_id(id): the domain ID and the
// record ID of a ruvo_dns_record's ID, as numbers. It takes what terraform
// import takes and refuses the rest with import's words.
#pragma once

#include <memory>

#include "framework/function.h"

namespace ruvo::provider {

std::unique_ptr<framework::Function> NewParseRecordIDFunction();

}  // namespace ruvo::provider
