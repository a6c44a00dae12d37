// The services go-plugin's client expects beside the provider: the
// controller through which Terraform ends the plugin, the stdio stream it
// mirrors plugin output from, the broker for extra connections, and the
// health check its Ping makes. We offer no extra connections and mirror no
// output, so stdio and broker only keep their streams open quietly until the
// plugin ends; that keeps Terraform's client from logging errors.
//
// Synchronous services, like the provider's: each open stream holds one of
// the server's threads, and gRPC runs every call on a single thread, so no
// object passes between gRPC's threads behind the back of the code that
// checks for races. They refer to a ShutdownSignal that must outlive the
// gRPC server.
#pragma once

#include "framework/plugin/shutdown_signal.h"
#include "framework/proto/health.grpc.pb.h"
#include "framework/proto/plugin.grpc.pb.h"

namespace framework::plugin {

class ControllerService final : public ::plugin::GRPCController::Service {
 public:
  explicit ControllerService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Flips the shutdown signal and answers. The serving thread then ends the
  // process at once, so the answer may never reach the client; go-plugin's
  // client expects that (its own server closes every connection before
  // answering) and only waits for the process to end.
  grpc::Status Shutdown(grpc::ServerContext* context, const ::plugin::Empty* request,
                        ::plugin::Empty* response) override;

 private:
  ShutdownSignal& shutdown_;
};

class StdioService final : public ::plugin::GRPCStdio::Service {
 public:
  explicit StdioService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Sends nothing, and holds the stream open until shutdown.
  grpc::Status StreamStdio(grpc::ServerContext* context, const ::plugin::Empty* request,
                           grpc::ServerWriter<::plugin::StdioData>* writer) override;

 private:
  ShutdownSignal& shutdown_;
};

class BrokerService final : public ::plugin::GRPCBroker::Service {
 public:
  explicit BrokerService(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Holds the stream open until shutdown. Terraform's client never asks a
  // provider for connections; anything it sends waits unread in gRPC's
  // buffers until then.
  grpc::Status StartStream(
      grpc::ServerContext* context,
      grpc::ServerReaderWriter<::plugin::ConnInfo, ::plugin::ConnInfo>* stream) override;

 private:
  ShutdownSignal& shutdown_;
};

// Serving for the whole server ("") and for go-plugin's "plugin", as long as
// the server runs. gRPC's own health service would do the same, but it runs
// on gRPC's callback API, whose extra threads every plugin start would pay
// for and which would then poll beside the server's own threads.
class HealthService final : public ::grpc::health::v1::Health::Service {
 public:
  // Unknown service names are NOT_FOUND, as the protocol says.
  grpc::Status Check(grpc::ServerContext* context,
                     const ::grpc::health::v1::HealthCheckRequest* request,
                     ::grpc::health::v1::HealthCheckResponse* response) override;
};

}  // namespace framework::plugin
