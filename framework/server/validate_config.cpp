#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {
namespace {

void ValidateAttribute(const Path& path, const Attribute& attribute, const Value& value,
                       Diagnostics& diags) {
  for (const auto& validator : attribute.validators) validator->Validate(path, value, diags);
  if (attribute.kind == AttributeKind::SingleNested) {
    for (const auto& [name, child] : attribute.nested) {
      if (const Value* childValue = value.Attribute(name)) {
        ValidateAttribute(path.Attribute(name), child, *childValue, diags);
      }
    }
  } else if (attribute.kind == AttributeKind::ListNested) {
    const auto& elements = value.Elements();
    for (size_t i = 0; i < elements.size(); ++i) {
      for (const auto& [name, child] : attribute.nested) {
        if (const Value* childValue = elements[i].Attribute(name)) {
          ValidateAttribute(path.AtIndex(static_cast<int64_t>(i)).Attribute(name), child,
                            *childValue, diags);
        }
      }
    }
  }
}

// The schema's validators, then the type's own configuration check.
template <typename TypeEntry>
void ValidateTypeConfig(const TypeEntry& type, const tfplugin6::DynamicValue& rawConfig,
                        Context ctx, Diagnostics& diags) {
  auto config = FromProto(rawConfig, type.type, "configuration", diags);
  if (!config) return;
  ValidateAttributes(type.schema, *config, diags);
  ValidateConfigResponse validation;
  type.factory()->ValidateConfig(ctx, ValidateConfigRequest{Config(*config)}, validation);
  diags.Append(validation.Diagnostics);
}

}  // namespace

void ValidateAttributes(const Schema& schema, const Value& config, Diagnostics& diags) {
  for (const auto& [name, attribute] : schema.attributes) {
    if (const Value* value = config.Attribute(name)) {
      ValidateAttribute(Path::Root(name), attribute, *value, diags);
    }
  }
}

grpc::Status ProviderServer::ValidateProviderConfig(
    Ctx*, const tfplugin6::ValidateProviderConfig::Request* req,
    tfplugin6::ValidateProviderConfig::Response* resp) try {
  Diagnostics diags;
  const Catalog& c = catalog();
  if (auto config = FromProto(req->config(), c.providerType, "configuration", diags)) {
    ValidateAttributes(c.providerSchema, *config, diags);
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderServer::ValidateResourceConfig(
    Ctx*, const tfplugin6::ValidateResourceConfig::Request* req,
    tfplugin6::ValidateResourceConfig::Response* resp) try {
  Diagnostics diags;
  if (const ResourceType* type = FindResource(req->type_name(), diags)) {
    ValidateTypeConfig(*type, req->config(), stopToken(), diags);
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderServer::ValidateDataResourceConfig(
    Ctx*, const tfplugin6::ValidateDataResourceConfig::Request* req,
    tfplugin6::ValidateDataResourceConfig::Response* resp) try {
  Diagnostics diags;
  if (const DataSourceType* type = FindDataSource(req->type_name(), diags)) {
    ValidateTypeConfig(*type, req->config(), stopToken(), diags);
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
