// The "hostname" attribute shared by the record resource, the data sources
// and the ephemeral resource: its validation rule and reading it from a
// configuration.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/data.h"
#include "framework/diag/diagnostics.h"
#include "framework/resource.h"
#include "framework/schema/schema.h"

namespace ruvo::provider {

// Fully-qualified host names: labels of letters, digits and inner hyphens,
// each followed by ".", then a final label of two or more letters. One
// shared validator; its compiled pattern is safe to match from any number
// of threads.
std::shared_ptr<const framework::Validator> hostnameValidator();

// A required string attribute with the hostname rule: length at least 1,
// then the fully-qualified hostname pattern.
framework::Attribute hostnameAttribute(std::string description);

// The summary of an unreadable hostname in a data source's configuration.
inline constexpr std::string_view kUnparsedDataSourceConfig =
    "Unable to parse data source configuration";

// Reads the top-level "hostname" of a configuration, as it is (null,
// unknown or known, untrimmed). When it cannot be read, appends one error
// with `summary` on the path the read reported, and returns nothing.
std::optional<framework::StringValue> hostnameFromConfig(
    framework::Context ctx, const framework::Config& config, framework::Diagnostics& diags,
    std::string_view summary = kUnparsedDataSourceConfig);

}  // namespace ruvo::provider
