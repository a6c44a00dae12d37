// The "hostname" attribute shared by the record resource and the data
// sources: its validation rule and reading it from a configuration.
#pragma once

#include <optional>
#include <string>

#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/resource.h"
#include "framework/schema/schema.h"

namespace ruvo::provider {

// A required string attribute with the hostname rule: length at least 1,
// then the fully-qualified hostname pattern.
framework::Attribute hostnameAttribute(std::string description);

// Reads the top-level "hostname" of a data source configuration, as it is
// (null, unknown or known, untrimmed). When it cannot be read, appends one
// error, "Unable to parse data source configuration", on the path the read
// reported, and returns nothing.
std::optional<framework::StringValue> hostnameFromConfig(framework::Context ctx,
                                                         const framework::Config& config,
                                                         framework::Diagnostics& diags);

}  // namespace ruvo::provider
