/*
 * Validates configurations of the provider, resources, data sources and ephemeral resources,
 * answering with diagnostics alone. The provider's type is at hand, so its configuration is
 * decoded directly; the other three go through ValidateTypeConfig, which looks the type up by name
 * first. An exception thrown in that helper unwinds to the calling handler's catch clause, where
 * it becomes a diagnostic.
 */
#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {
namespace {

// Looks up the named resource, data source or ephemeral resource type,
// decodes its configuration
// and runs the server's validation of it.
template <typename ValidateRequest>
Diagnostics ValidateTypeConfig(
    server::Server& server, const std::string& typeName, const tfplugin6::DynamicValue& rawConfig,
    std::optional<Type> (server::Server::*lookup)(std::string_view, Diagnostics&),
    server::ValidationResponse (server::Server::*validate)(const ValidateRequest&)) {
  Diagnostics diags;
  // Both operations arrive as pointers to Server methods. A lookup that yields no type ends the
  // work here, and diags carries whatever the lookup reported.
  if (auto type = (server.*lookup)(typeName, diags)) {
    if (auto config = ConfigFromProto(rawConfig, *type, diags)) {
      // The braces build whichever request type validate takes, so each of these requests must
      // start with the type name followed by the configuration.
      diags.Append((server.*validate)({typeName, *config}).diagnostics);
    }
  }
  return diags;
}

}  // namespace

grpc::Status ProviderService::ValidateProviderConfig(
    Ctx*, const tfplugin6::ValidateProviderConfig::Request* req,
    tfplugin6::ValidateProviderConfig::Response* resp) try {
  Diagnostics diags;
  // A failed decode skips the server's validation, so its rules are not run on a configuration
  // that does not fit the type.
  if (auto config = ConfigFromProto(req->config(), server_.ProviderType(), diags)) {
    diags.Append(server_.ValidateProviderConfig({*config}).diagnostics);
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::ValidateResourceConfig(
    Ctx*, const tfplugin6::ValidateResourceConfig::Request* req,
    tfplugin6::ValidateResourceConfig::Response* resp) try {
  // The two method pointers must belong to the same kind of type. ValidateRequest is deduced from
  // the second alone, so the compiler would also accept another kind's lookup, and the
  // configuration would be decoded against the wrong type.
  ToProto(
      ValidateTypeConfig(server_, req->type_name(), req->config(), &server::Server::ResourceType,
                         &server::Server::ValidateResourceConfig),
      resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::ValidateDataResourceConfig(
    Ctx*, const tfplugin6::ValidateDataResourceConfig::Request* req,
    tfplugin6::ValidateDataResourceConfig::Response* resp) try {
  ToProto(
      ValidateTypeConfig(server_, req->type_name(), req->config(), &server::Server::DataSourceType,
                         &server::Server::ValidateDataResourceConfig),
      resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::ValidateEphemeralResourceConfig(
    Ctx*, const tfplugin6::ValidateEphemeralResourceConfig::Request* req,
    tfplugin6::ValidateEphemeralResourceConfig::Response* resp) try {
  ToProto(ValidateTypeConfig(server_, req->type_name(), req->config(),
                             &server::Server::EphemeralResourceType,
                             &server::Server::ValidateEphemeralResourceConfig),
          resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
