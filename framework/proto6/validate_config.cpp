#include "framework/proto6/convert.h"
#include "framework/proto6/handler_failed.h"
#include "framework/proto6/provider_service.h"

namespace framework::proto6 {

grpc::Status ProviderService::ValidateProviderConfig(
    Ctx*, const tfplugin6::ValidateProviderConfig::Request* req,
    tfplugin6::ValidateProviderConfig::Response* resp) try {
  Diagnostics diags;
  if (auto config = FromProto(req->config(), server_.ProviderType(), "configuration", diags)) {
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
  Diagnostics diags;
  if (auto type = server_.ResourceType(req->type_name(), diags)) {
    if (auto config = FromProto(req->config(), *type, "configuration", diags)) {
      diags.Append(server_.ValidateResourceConfig({req->type_name(), *config}).diagnostics);
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

grpc::Status ProviderService::ValidateDataResourceConfig(
    Ctx*, const tfplugin6::ValidateDataResourceConfig::Request* req,
    tfplugin6::ValidateDataResourceConfig::Response* resp) try {
  Diagnostics diags;
  if (auto type = server_.DataSourceType(req->type_name(), diags)) {
    if (auto config = FromProto(req->config(), *type, "configuration", diags)) {
      diags.Append(server_.ValidateDataResourceConfig({req->type_name(), *config}).diagnostics);
    }
  }
  ToProto(diags, resp->mutable_diagnostics());
  return grpc::Status::OK;
} catch (...) {
  return HandlerFailed(__func__, resp);
}

}  // namespace framework::proto6
