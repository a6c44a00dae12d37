/*
 * Connects the provider's protocol handlers to gRPC's asynchronous service. plugin::Serve first
 * registers the service with its server builder, then, once the server has started, has it await
 * calls; each RPC is tied there to a handler and to the thread that runs it. Every handler goes
 * through one logging wrapper. The service and the handlers live in one object, whose address the
 * server and the awaited calls use, so it must outlive both.
 */
#include "framework/plugin/serve_provider.h"

#include "framework/plugin/serve.h"
#include "framework/plugin/served_service.h"
#include "framework/proto6/call_log.h"
#include "framework/proto6/provider_service.h"

namespace framework {
namespace {

using plugin::Runs;
using Async = tfplugin6::Provider::AsyncService;
using Handlers = proto6::ProviderService;

// A handler's method run inside its call's log.
template <auto Method>
grpc::Status Logged(
    Handlers* handlers, grpc::ServerContext* context,
    const typename plugin::detail::HandlerMethod<decltype(Method)>::RequestType* request,
    typename plugin::detail::HandlerMethod<decltype(Method)>::ResponseType* response) {
  // Made before the handler runs, so the log opens with the request; the response is recorded
  // afterwards whatever the status, so a failed call is logged as answered too.
  proto6::CallLog log(*request);
  grpc::Status status = (handlers->*Method)(context, request, response);
  log.Answered(*response);
  return status;
}

// The tfplugin6.Provider service, answered by the protocol adapters. The
// calls that run a provider operation able to reach the provider's service
// (configure, read, apply, import, data sources, ephemeral resources) run on
// workers; validation, state upgrades, planning, schemas, functions and the
// unsupported features only compute, so the serving thread answers them.
class ProviderCalls final : public plugin::ServedService {
 public:
  explicit ProviderCalls(const ProviderFactory& factory) : handlers_(factory) {}

  // gRPC keeps the pointer rather than a copy, so this object has to stay in place while the
  // server exists.
  void Register(grpc::ServerBuilder& builder) override { builder.RegisterService(&async_); }
  // plugin::Serve calls this from the host watch's thread, possibly while handlers are running on
  // the serving thread or on workers; the process ends right after it returns.
  void Stop() override { handlers_.server().StopProvider(); }

  // Must follow both Register and the server's start, since gRPC accepts requests for calls only
  // on a service whose server is running. An RPC left out of this list would be registered but
  // never answered.
  void AwaitCalls(plugin::CallQueue queue) override {
    // A handler run here occupies the thread that serves the queue, so it must not wait on
    // anything; plugin::Serve sets a bound of one second for its watch on that thread. When a
    // handler starts to reach the provider's service, move it to Runs::OnWorker.
    const Runs here = Runs::OnServingThread;
    Await<&Async::RequestGetMetadata, &Handlers::GetMetadata>(queue, here);
    Await<&Async::RequestGetProviderSchema, &Handlers::GetProviderSchema>(queue, here);
    Await<&Async::RequestValidateProviderConfig, &Handlers::ValidateProviderConfig>(queue, here);
    Await<&Async::RequestValidateResourceConfig, &Handlers::ValidateResourceConfig>(queue, here);
    Await<&Async::RequestValidateDataResourceConfig, &Handlers::ValidateDataResourceConfig>(queue,
                                                                                            here);
    Await<&Async::RequestUpgradeResourceState, &Handlers::UpgradeResourceState>(queue, here);
    Await<&Async::RequestConfigureProvider, &Handlers::ConfigureProvider>(queue, Runs::OnWorker);
    Await<&Async::RequestReadResource, &Handlers::ReadResource>(queue, Runs::OnWorker);
    Await<&Async::RequestPlanResourceChange, &Handlers::PlanResourceChange>(queue, here);
    Await<&Async::RequestApplyResourceChange, &Handlers::ApplyResourceChange>(queue,
                                                                              Runs::OnWorker);
    Await<&Async::RequestImportResourceState, &Handlers::ImportResourceState>(queue,
                                                                              Runs::OnWorker);
    Await<&Async::RequestMoveResourceState, &Handlers::MoveResourceState>(queue, here);
    Await<&Async::RequestReadDataSource, &Handlers::ReadDataSource>(queue, Runs::OnWorker);
    Await<&Async::RequestValidateEphemeralResourceConfig,
          &Handlers::ValidateEphemeralResourceConfig>(queue, here);
    Await<&Async::RequestOpenEphemeralResource, &Handlers::OpenEphemeralResource>(queue,
                                                                                  Runs::OnWorker);
    Await<&Async::RequestRenewEphemeralResource, &Handlers::RenewEphemeralResource>(queue,
                                                                                    Runs::OnWorker);
    Await<&Async::RequestCloseEphemeralResource, &Handlers::CloseEphemeralResource>(queue,
                                                                                    Runs::OnWorker);
    Await<&Async::RequestGetFunctions, &Handlers::GetFunctions>(queue, here);
    Await<&Async::RequestCallFunction, &Handlers::CallFunction>(queue, here);
    // Stopping only signals the operations under way; it never waits.
    Await<&Async::RequestStopProvider, &Handlers::StopProvider>(queue, here);
  }

 private:
  template <auto Request, auto Handle>
  void Await(plugin::CallQueue queue, Runs runs) {
    // Both methods are template arguments, so each RPC gets its own Logged instance, with request
    // and response types deduced from the handler's signature. Pairing a request method with a
    // handler of other message types should therefore fail to compile rather than misbehave at run
    // time.
    plugin::UnaryCall<Request, &Logged<Handle>>::Await(&async_, &handlers_, queue, runs);
  }

  Async async_;
  Handlers handlers_;
};

}  // namespace

plugin::Error Serve(const ProviderFactory& factory, const ServeOptions& options) {
  // Lives on this stack frame, which is enough: plugin::Serve returns only when it could not
  // start, and otherwise ends the process without running destructors.
  ProviderCalls provider(factory);
  // The braces fill plugin::ServeOptions by position, registry address first and then network, so
  // reordering its fields would break this.
  return plugin::Serve(provider, {options.Address, options.Network});
}

std::unique_ptr<plugin::ServedService> ServedProvider(const ProviderFactory& factory) {
  // The caller takes over the steps of plugin::Serve: Register, start the server, AwaitCalls, and
  // keep the object alive until the server and its queue are done.
  return std::make_unique<ProviderCalls>(factory);
}

}  // namespace framework
