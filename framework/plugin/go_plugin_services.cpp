#include "framework/plugin/go_plugin_services.h"

namespace framework::plugin {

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

}  // namespace framework::plugin
