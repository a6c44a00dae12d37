// The services go-plugin's client expects beside the provider: the
// controller through which Terraform ends the plugin, the stdio stream it
// mirrors plugin output from, the broker for extra connections, and the
// health check its Ping makes. We offer no extra connections and mirror no
// output, so stdio and broker only keep their streams open quietly until the
// plugin ends; that keeps Terraform's client from logging errors.
//
// All of them are answered on the serving thread (served_service.h).
#pragma once

#include "framework/plugin/served_service.h"
#include "framework/proto/health.grpc.pb.h"
#include "framework/proto/plugin.grpc.pb.h"

namespace framework::plugin {

class GoPluginServices final : public ServedService {
 public:
  // `shutdownRequested` is set, on the serving thread, once Terraform asks
  // the plugin to end; the serving thread then ends the process.
  explicit GoPluginServices(bool& shutdownRequested) : shutdownRequested_(shutdownRequested) {}

  void Register(grpc::ServerBuilder& builder) override;
  void AwaitCalls(CallQueue queue) override;

  // GRPCController.Shutdown: asks for the end and answers. The process ends
  // right after, so the answer may never reach the client; go-plugin's
  // client expects that (its own server closes every connection before
  // answering) and only waits for the process to end.
  grpc::Status Shutdown(grpc::ServerContext* context, const ::plugin::Empty* request,
                        ::plugin::Empty* response);

  // Health.Check: serving for the whole server ("") and for go-plugin's
  // "plugin", as long as the server runs; other names are NOT_FOUND, as the
  // protocol says.
  grpc::Status Check(grpc::ServerContext* context,
                     const ::grpc::health::v1::HealthCheckRequest* request,
                     ::grpc::health::v1::HealthCheckResponse* response);

 private:
  bool& shutdownRequested_;
  ::plugin::GRPCController::AsyncService controller_;
  ::plugin::GRPCStdio::AsyncService stdio_;
  ::plugin::GRPCBroker::AsyncService broker_;
  ::grpc::health::v1::Health::AsyncService health_;
};

}  // namespace framework::plugin
