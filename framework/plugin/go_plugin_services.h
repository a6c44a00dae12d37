// The services go-plugin's client expects beside the provider: the
// controller through which Terraform ends the plugin, the stdio stream it
// mirrors plugin output from, and the broker for extra connections. We
// offer no extra connections and mirror no output, so stdio and broker only
// keep their streams open quietly until the client closes them or the plugin
// shuts down; that keeps Terraform's client from logging errors.
//
// All three are callback services and hold no thread while a stream is open.
// They refer to a ShutdownSignal that must outlive the gRPC server.
#pragma once

#include "framework/plugin/shutdown_signal.h"
#include "framework/proto/plugin.grpc.pb.h"

namespace framework::plugin {

class ControllerService final
    : public ::plugin::GRPCController::CallbackService {
 public:
  explicit ControllerService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Answers, then flips the shutdown signal; the serving thread stops the
  // server, which cannot be done from inside one of its handlers.
  grpc::ServerUnaryReactor* Shutdown(grpc::CallbackServerContext* context,
                                     const ::plugin::Empty* request,
                                     ::plugin::Empty* response) override;

 private:
  ShutdownSignal& shutdown_;
};

class StdioService final : public ::plugin::GRPCStdio::CallbackService {
 public:
  explicit StdioService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Opens a stream that sends nothing.
  grpc::ServerWriteReactor<::plugin::StdioData>* StreamStdio(
      grpc::CallbackServerContext* context,
      const ::plugin::Empty* request) override;

 private:
  ShutdownSignal& shutdown_;
};

class BrokerService final : public ::plugin::GRPCBroker::CallbackService {
 public:
  explicit BrokerService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Reads and ignores the client's messages until it closes its side.
  grpc::ServerBidiReactor<::plugin::ConnInfo, ::plugin::ConnInfo>* StartStream(
      grpc::CallbackServerContext* context) override;

 private:
  ShutdownSignal& shutdown_;
};

}  // namespace framework::plugin
