#include "framework/server/convert.h"
#include "framework/server/provider_server.h"

namespace framework::server {

grpc::Status ProviderServer::GetProviderSchema(Ctx*, const tfplugin6::GetProviderSchema::Request*,
                                               tfplugin6::GetProviderSchema::Response* resp) try {
  const Catalog& c = catalog();
  ToProto(c.providerSchema, resp->mutable_provider());
  for (const auto& [name, type] : c.resources) {
    ToProto(type.schema, &(*resp->mutable_resource_schemas())[name]);
  }
  for (const auto& [name, type] : c.dataSources) {
    ToProto(type.schema, &(*resp->mutable_data_source_schemas())[name]);
  }
  auto* caps = resp->mutable_server_capabilities();
  caps->set_plan_destroy(true);
  caps->set_get_provider_schema_optional(true);
  ToProto(c.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderServer::GetMetadata(Ctx*, const tfplugin6::Metadata::Request*,
                                         tfplugin6::Metadata::Response* resp) try {
  const Catalog& c = catalog();
  for (const auto& entry : c.resources) resp->add_resources()->set_type_name(entry.first);
  for (const auto& entry : c.dataSources) resp->add_data_sources()->set_type_name(entry.first);
  auto* caps = resp->mutable_server_capabilities();
  caps->set_plan_destroy(true);
  caps->set_get_provider_schema_optional(true);
  ToProto(c.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::server
