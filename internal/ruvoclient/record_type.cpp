/*
 * Normalises a record type once, at construction, so later comparisons can be exact.
 */
#include "internal/ruvoclient/record_type.h"

#include "internal/text/ascii_case.h"
#include "internal/text/trim.h"

namespace ruvo::client {

RecordType::RecordType(std::string_view type) : text_(text::toUpper(text::trimSpace(type))) {}

}  // namespace ruvo::client
