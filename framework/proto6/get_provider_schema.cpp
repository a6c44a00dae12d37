/*
 * Answers the three discovery calls: full schemas, names alone, and functions alone. Each takes
 * one result object from the server and copies it into the response; GetProviderSchema and
 * GetFunctions share AddFunctions, so a function is encoded the same way in both. The server's
 * diagnostics are copied last and do not hold back the rest of the answer.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {
namespace {

// Indexing the protobuf map inserts an empty entry under the name and yields a reference to it,
// which ToProto then fills in place. Names must be unique within the list, since a second
// definition would add its parameters to the first one's entry.
void AddFunctions(const std::vector<server::FunctionSignature>& functions,
                  google::protobuf::Map<std::string, tfplugin6::Function>* out) {
  for (const auto& [name, definition] : functions) ToProto(*definition, &(*out)[name]);
}

}  // namespace

grpc::Status ProviderService::GetProviderSchema(Ctx*, const tfplugin6::GetProviderSchema::Request*,
                                                tfplugin6::GetProviderSchema::Response* resp) try {
  const server::GetProviderSchemaResponse schemas = server_.GetProviderSchema();
  ToProto(*schemas.provider, resp->mutable_provider());
  for (const auto& [name, schema] : schemas.resources) {
    ToProto(*schema, &(*resp->mutable_resource_schemas())[name]);
  }
  for (const auto& [name, schema] : schemas.dataSources) {
    ToProto(*schema, &(*resp->mutable_data_source_schemas())[name]);
  }
  for (const auto& [name, schema] : schemas.ephemeralResources) {
    ToProto(*schema, &(*resp->mutable_ephemeral_resource_schemas())[name]);
  }
  AddFunctions(schemas.functions, resp->mutable_functions());
  ToProto(schemas.capabilities, resp->mutable_server_capabilities());
  ToProto(schemas.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  // Schemas already copied when an exception strikes stay in the response, next to the error
  // diagnostic that HandlerFailed adds.
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::GetMetadata(Ctx*, const tfplugin6::Metadata::Request*,
                                          tfplugin6::Metadata::Response* resp) try {
  const server::GetMetadataResponse metadata = server_.GetMetadata();
  for (const auto& name : metadata.resources) resp->add_resources()->set_type_name(name);
  for (const auto& name : metadata.dataSources) resp->add_data_sources()->set_type_name(name);
  for (const auto& name : metadata.ephemeralResources) {
    resp->add_ephemeral_resources()->set_type_name(name);
  }
  for (const auto& name : metadata.functions) resp->add_functions()->set_name(name);
  ToProto(metadata.capabilities, resp->mutable_server_capabilities());
  ToProto(metadata.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::GetFunctions(Ctx*, const tfplugin6::GetFunctions::Request*,
                                           tfplugin6::GetFunctions::Response* resp) try {
  const server::GetFunctionsResponse functions = server_.GetFunctions();
  AddFunctions(functions.functions, resp->mutable_functions());
  ToProto(functions.diagnostics, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
