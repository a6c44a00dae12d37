#include "framework/plugin/go_plugin_services.h"

#include <string_view>

namespace framework::plugin {
namespace {

// The service name go-plugin's client asks the health service about.
constexpr std::string_view kPluginHealthService = "plugin";

}  // namespace

grpc::Status ControllerService::Shutdown(grpc::ServerContext*, const ::plugin::Empty*,
                                         ::plugin::Empty*) {
  shutdown_.Notify();
  return grpc::Status::OK;
}

grpc::Status StdioService::StreamStdio(grpc::ServerContext*, const ::plugin::Empty*,
                                       grpc::ServerWriter<::plugin::StdioData>*) {
  shutdown_.Wait();
  return grpc::Status::OK;
}

grpc::Status BrokerService::StartStream(
    grpc::ServerContext*, grpc::ServerReaderWriter<::plugin::ConnInfo, ::plugin::ConnInfo>*) {
  shutdown_.Wait();
  return grpc::Status::OK;
}

grpc::Status HealthService::Check(grpc::ServerContext*,
                                  const ::grpc::health::v1::HealthCheckRequest* request,
                                  ::grpc::health::v1::HealthCheckResponse* response) {
  if (!request->service().empty() && request->service() != kPluginHealthService) {
    return {grpc::StatusCode::NOT_FOUND, "unknown service"};
  }
  response->set_status(::grpc::health::v1::HealthCheckResponse::SERVING);
  return grpc::Status::OK;
}

}  // namespace framework::plugin
