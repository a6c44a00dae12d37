/*
 * Checks configurations without contacting the provider's Configure. For a resource, data source
 * or ephemeral resource, the operation looks up the type and hands the entry, with the diagnostics
 * so far, to ValidateTypeConfig, which walks the schema's attributes and then asks a new instance.
 * A provider configuration goes through the attribute walk alone.
 */
#include "framework/server/server.h"

namespace framework::server {
namespace {

// Runs the attribute's own validators first, then recurses into its nested attributes, extending
// the path at each step. Kinds other than SingleNested and ListNested end after their own
// validators.
void ValidateAttribute(const Path& path, const Attribute& attribute, const Value& value,
                       Diagnostics& diags) {
  for (const auto& validator : attribute.validators) validator->Validate(path, value, diags);
  if (attribute.kind == AttributeKind::SingleNested) {
    for (const auto& [name, child] : attribute.nested) {
      // A nested attribute for which the value returns no entry is skipped, along with its
      // validators.
      if (const Value* childValue = value.Attribute(name)) {
        ValidateAttribute(path.Attribute(name), child, *childValue, diags);
      }
    }
  } else if (attribute.kind == AttributeKind::ListNested) {
    const auto& elements = value.Elements();
    for (size_t i = 0; i < elements.size(); ++i) {
      for (const auto& [name, child] : attribute.nested) {
        if (const Value* childValue = elements[i].Attribute(name)) {
          // The path takes the zero-based index before the name: a `ttl` in the second element of
          // `records` is reported at records[1].ttl.
          ValidateAttribute(path.AtIndex(static_cast<int64_t>(i)).Attribute(name), child,
                            *childValue, diags);
        }
      }
    }
  }
}

// Every validator of every attribute, nested ones included; every
// diagnostic is kept, each on its attribute's path.
void ValidateAttributes(const Schema& schema, const Value& config, Diagnostics& diags) {
  for (const auto& [name, attribute] : schema.attributes) {
    if (const Value* value = config.Attribute(name)) {
      ValidateAttribute(Path::Root(name), attribute, *value, diags);
    }
  }
}

// The schema's validators, then the type's own configuration check.
template <typename Entry>
ValidationResponse ValidateTypeConfig(const Entry* type, const Value& config, Context ctx,
                                      Diagnostics diags) {
  // For a null type both checks are skipped, and the response carries just the diagnostics passed
  // in from the lookup.
  if (type != nullptr) {
    ValidateAttributes(type->schema, config, diags);
    ValidateConfigResponse validation;
    // Runs even after validators reported errors, so one call shows both sets. The instance is
    // temporary and Configure is not called on it, so ValidateConfig must manage without provider
    // data.
    type->factory()->ValidateConfig(ctx, ValidateConfigRequest{Config(config)}, validation);
    diags.Append(validation.Diagnostics);
  }
  return {std::move(diags)};
}

}  // namespace

ValidationResponse Server::ValidateProviderConfig(const ValidateProviderConfigRequest& req) {
  ValidationResponse resp;
  ValidateAttributes(catalog().providerSchema, req.config, resp.diagnostics);
  return resp;
}

ValidationResponse Server::ValidateResourceConfig(const ValidateResourceConfigRequest& req) {
  Diagnostics diags;
  const ResourceEntry* type = catalog().FindResource(req.typeName, diags);
  return ValidateTypeConfig(type, req.config, context(), std::move(diags));
}

ValidationResponse Server::ValidateDataResourceConfig(
    const ValidateDataResourceConfigRequest& req) {
  Diagnostics diags;
  const DataSourceEntry* type = catalog().FindDataSource(req.typeName, diags);
  return ValidateTypeConfig(type, req.config, context(), std::move(diags));
}

ValidationResponse Server::ValidateEphemeralResourceConfig(
    const ValidateEphemeralResourceConfigRequest& req) {
  Diagnostics diags;
  const EphemeralResourceEntry* type = catalog().FindEphemeralResource(req.typeName, diags);
  return ValidateTypeConfig(type, req.config, context(), std::move(diags));
}

}  // namespace framework::server
