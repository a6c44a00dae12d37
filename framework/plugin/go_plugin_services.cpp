#include "framework/plugin/go_plugin_services.h"

#include <functional>
#include <string_view>
#include <utility>

namespace framework::plugin {
namespace {

// The service name go-plugin's client asks the health service about.
constexpr std::string_view kPluginHealthService = "plugin";

// A stream that go-plugin's client opens once and keeps for the plugin's
// life. The plugin neither writes to it nor reads from it (anything the
// client sends waits unread in gRPC's buffers); it ends when the client
// drops it or the process ends.
template <typename Stream>
class HeldStream final : public CallTag {
 public:
  // Asks for the method's next call with this context, stream and tag; a
  // server stream's opening message goes to `opening`, never read.
  using Request =
      std::function<void(grpc::ServerContext*, Stream*, ::plugin::Empty* opening, CallTag*)>;

  static void Await(Request request) { new HeldStream(std::move(request)); }

  void Proceed(bool ok) override {
    if (!ok) {  // never started: the server is shutting down
      delete this;
      return;
    }
    Await(request_);
  }

 private:
  // Told when the open stream ends; gRPC tells only of streams that started.
  struct Ended final : CallTag {
    HeldStream* stream;
    void Proceed(bool) override { delete stream; }
  };

  explicit HeldStream(Request request) : request_(std::move(request)), stream_(&context_) {
    ended_.stream = this;
    context_.AsyncNotifyWhenDone(&ended_);
    request_(&context_, &stream_, &opening_, this);
  }

  Request request_;
  grpc::ServerContext context_;
  Stream stream_;
  ::plugin::Empty opening_;
  Ended ended_;
};

}  // namespace

void GoPluginServices::Register(grpc::ServerBuilder& builder) {
  builder.RegisterService(&controller_);
  builder.RegisterService(&stdio_);
  builder.RegisterService(&broker_);
  builder.RegisterService(&health_);
}

void GoPluginServices::AwaitCalls(CallQueue queue) {
  using Controller = ::plugin::GRPCController::AsyncService;
  using Health = ::grpc::health::v1::Health::AsyncService;
  UnaryCall<&Controller::RequestShutdown, &GoPluginServices::Shutdown>::Await(
      &controller_, this, queue, Runs::OnServingThread);
  UnaryCall<&Health::RequestCheck, &GoPluginServices::Check>::Await(&health_, this, queue,
                                                                    Runs::OnServingThread);

  grpc::ServerCompletionQueue* cq = queue.completionQueue;
  using StdioStream = grpc::ServerAsyncWriter<::plugin::StdioData>;
  HeldStream<StdioStream>::Await([this, cq](grpc::ServerContext* context, StdioStream* stream,
                                            ::plugin::Empty* opening, CallTag* tag) {
    stdio_.RequestStreamStdio(context, opening, stream, cq, cq, tag);
  });
  using BrokerStream = grpc::ServerAsyncReaderWriter<::plugin::ConnInfo, ::plugin::ConnInfo>;
  HeldStream<BrokerStream>::Await(
      [this, cq](grpc::ServerContext* context, BrokerStream* stream, ::plugin::Empty*,
                 CallTag* tag) { broker_.RequestStartStream(context, stream, cq, cq, tag); });
}

grpc::Status GoPluginServices::Shutdown(grpc::ServerContext*, const ::plugin::Empty*,
                                        ::plugin::Empty*) {
  shutdownRequested_ = true;
  return grpc::Status::OK;
}

grpc::Status GoPluginServices::Check(grpc::ServerContext*,
                                     const ::grpc::health::v1::HealthCheckRequest* request,
                                     ::grpc::health::v1::HealthCheckResponse* response) {
  if (!request->service().empty() && request->service() != kPluginHealthService) {
    return {grpc::StatusCode::NOT_FOUND, "unknown service"};
  }
  response->set_status(::grpc::health::v1::HealthCheckResponse::SERVING);
  return grpc::Status::OK;
}

}  // namespace framework::plugin
