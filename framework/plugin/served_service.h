// Services served from one completion queue. One thread, the serving
// thread, takes every event off the queue and runs what follows from it: a
// call that only computes (validation, planning, schemas) is answered right
// there, with no hand-over between threads; a call that may wait on the
// provider's service runs on a WorkerPool thread. gRPC's synchronous server
// instead wakes one thread to poll while another runs each call: more thread
// switches per call, which are dear on small virtual machines.
#pragma once

#include <grpcpp/completion_queue.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/server_context.h>
#include <grpcpp/support/async_unary_call.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "framework/plugin/worker_pool.h"

namespace framework::plugin {

// An operation under way on the completion queue, as the serving thread gets
// it back once done.
class CallTag {
 public:
  virtual ~CallTag() = default;
  // `ok` is false when the operation did not happen: the server is shutting
  // down, or the client went away.
  virtual void Proceed(bool ok) = 0;
  // What the operation serves, for reports about the serving thread
  // (serving_thread.h); a text that lives as long as the process.
  virtual const char* Method() const { return "a call"; }
};

struct CallQueue {
  grpc::ServerCompletionQueue* completionQueue;
  WorkerPool* workers;
};

// A gRPC service served from a CallQueue.
class ServedService {
 public:
  virtual ~ServedService() = default;
  // Registers the service's asynchronous gRPC service with `builder`.
  virtual void Register(grpc::ServerBuilder& builder) = 0;
  // Once the server has started: waits for the first call of every method.
  virtual void AwaitCalls(CallQueue queue) = 0;
  // Asks the operations under way to end, as Terraform's stop does; never
  // waits. Called from any thread. Services without operations ignore it.
  virtual void Stop() {}
};

// Where a handler runs: on the serving thread, which must then never wait on
// anything, or on a worker.
enum class Runs { OnServingThread, OnWorker };

namespace detail {

template <typename>
struct RequestMethod;
template <typename Service, typename Request, typename Response>
struct RequestMethod<void (Service::*)(
    grpc::ServerContext*, Request*, grpc::ServerAsyncResponseWriter<Response>*,
    grpc::CompletionQueue*, grpc::ServerCompletionQueue*, void*)> {
  using ServiceType = Service;
};

template <typename Handler, typename Request, typename Response>
struct HandlerTypes {
  using HandlerType = Handler;
  using RequestType = Request;
  using ResponseType = Response;
};

template <typename>
struct HandlerMethod;
// A method of the handler...
template <typename Handler, typename Request, typename Response>
struct HandlerMethod<grpc::Status (Handler::*)(grpc::ServerContext*, const Request*, Response*)>
    : HandlerTypes<Handler, Request, Response> {};
// ... or a function given the handler first.
template <typename Handler, typename Request, typename Response>
struct HandlerMethod<grpc::Status (*)(Handler*, grpc::ServerContext*, const Request*, Response*)>
    : HandlerTypes<Handler, Request, Response> {};

// The method a request message belongs to: "PlanResourceChange" for
// tfplugin6.PlanResourceChange.Request, the message's full name otherwise.
inline std::string MethodName(std::string messageName) {
  constexpr std::string_view kPackage = "tfplugin6.", kRequest = ".Request";
  if (messageName.starts_with(kPackage) && messageName.ends_with(kRequest)) {
    return messageName.substr(kPackage.size(),
                              messageName.size() - kPackage.size() - kRequest.size());
  }
  return messageName;
}

}  // namespace detail

// One call of a unary method: `Request` is the generated service's
// RequestXxx; `Handle` answers it, either a handler's method with the
// signature of a synchronous service's method or a function taking the
// handler first. Each call object waits for one call, arms the next one when
// its call arrives, and deletes itself once answered.
template <auto Request, auto Handle>
class UnaryCall final : public CallTag {
  using Service = typename detail::RequestMethod<decltype(Request)>::ServiceType;
  using Handler = typename detail::HandlerMethod<decltype(Handle)>::HandlerType;
  using RequestMessage = typename detail::HandlerMethod<decltype(Handle)>::RequestType;
  using ResponseMessage = typename detail::HandlerMethod<decltype(Handle)>::ResponseType;

 public:
  // Waits for the method's next call. `service` and `handler` must outlive
  // the server.
  static void Await(Service* service, Handler* handler, CallQueue queue, Runs runs) {
    new UnaryCall(service, handler, queue, runs);
  }

  void Proceed(bool ok) override {
    if (!ok || answered_) {
      // A worker's answer can complete here before its Finish has returned;
      // the call goes only once the worker is done with it.
      { std::lock_guard answered(answering_); }
      delete this;
      return;
    }
    Await(service_, handler_, queue_, runs_);
    answered_ = true;
    if (runs_ == Runs::OnServingThread) {
      Answer();
      return;
    }
    queue_.workers->Post([this] { Answer(); });
  }

  const char* Method() const override {
    static const std::string name =
        detail::MethodName(RequestMessage::default_instance().GetTypeName());
    return name.c_str();
  }

 private:
  UnaryCall(Service* service, Handler* handler, CallQueue queue, Runs runs)
      : service_(service), handler_(handler), queue_(queue), runs_(runs), responder_(&context_) {
    (service_->*Request)(&context_, &request_, &responder_, queue_.completionQueue,
                         queue_.completionQueue, this);
  }

  void Answer() {
    std::lock_guard answering(answering_);
    const grpc::Status status = std::invoke(Handle, handler_, &context_, &request_, &response_);
    responder_.Finish(response_, status, this);
  }

  Service* service_;
  Handler* handler_;
  CallQueue queue_;
  Runs runs_;
  grpc::ServerContext context_;
  RequestMessage request_;
  ResponseMessage response_;
  grpc::ServerAsyncResponseWriter<ResponseMessage> responder_;
  bool answered_ = false;
  // Held while the answer is made and sent, and taken before the call goes:
  // the answer's completion can reach the serving thread before Finish has
  // returned on a worker. It also shows ThreadSanitizer an order that gRPC's
  // queue gives but that it cannot see in the uninstrumented library.
  std::mutex answering_;
};

}  // namespace framework::plugin
