// The services go-plugin's client expects beside the provider: the
// controller through which Terraform ends the plugin, the stdio stream it
// mirrors plugin output from, and the broker for extra connections. We
// offer no extra connections and mirror no output, so stdio and broker only
// keep their streams open quietly until the plugin shuts down; that keeps
// Terraform's client from logging errors.
//
// Synchronous services, like the provider's: each open stream holds one of
// the server's threads, and gRPC runs every call on a single thread, so no
// object passes between gRPC's threads behind the back of the code that
// checks for races. They refer to a ShutdownSignal that must outlive the
// gRPC server.
#pragma once

#include "framework/plugin/shutdown_signal.h"
#include "framework/proto/plugin.grpc.pb.h"

namespace framework::plugin {

class ControllerService final : public ::plugin::GRPCController::Service {
 public:
  explicit ControllerService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Flips the shutdown signal and answers; the serving thread then stops the
  // server, which lets this call finish first (stopping it cannot be done
  // from inside one of its handlers).
  grpc::Status Shutdown(grpc::ServerContext* context, const ::plugin::Empty* request,
                        ::plugin::Empty* response) override;

 private:
  ShutdownSignal& shutdown_;
};

class StdioService final : public ::plugin::GRPCStdio::Service {
 public:
  explicit StdioService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Sends nothing, and ends the stream with OK at shutdown.
  grpc::Status StreamStdio(grpc::ServerContext* context, const ::plugin::Empty* request,
                           grpc::ServerWriter<::plugin::StdioData>* writer) override;

 private:
  ShutdownSignal& shutdown_;
};

class BrokerService final : public ::plugin::GRPCBroker::Service {
 public:
  explicit BrokerService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Ends the stream with OK at shutdown. Terraform's client never asks a
  // provider for connections; anything it sends waits unread in gRPC's
  // buffers until then.
  grpc::Status StartStream(
      grpc::ServerContext* context,
      grpc::ServerReaderWriter<::plugin::ConnInfo, ::plugin::ConnInfo>* stream) override;

 private:
  ShutdownSignal& shutdown_;
};

}  // namespace framework::plugin
