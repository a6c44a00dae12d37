#include "framework/plugin/go_plugin_services.h"

#include <mutex>

namespace framework::plugin {
namespace {

// A server stream held open until the client ends it or the plugin shuts
// down, then finished with OK exactly once. Deletes itself when gRPC is done.
// gRPC never runs a reaction inline from Finish or StartRead, so holding
// mutex_ around them cannot deadlock.
template <typename Reactor>
class HeldStream : public Reactor, public ShutdownSignal::Stream {
 public:
  void End() override {
    std::lock_guard lock(mutex_);
    EndLocked();
  }
  void OnCancel() override { End(); }
  void OnDone() override {
    shutdown_.Release(this);
    delete this;
  }

 protected:
  explicit HeldStream(ShutdownSignal& shutdown) : shutdown_(shutdown) {}

  // Called last by the final class's constructor, once its first
  // operations are under way.
  void HoldUntilShutdown() {
    if (!shutdown_.Hold(this)) End();
  }

  void EndLocked() {
    if (ended_) return;
    ended_ = true;
    this->Finish(grpc::Status::OK);
  }

  std::mutex mutex_;
  bool ended_ = false;

 private:
  ShutdownSignal& shutdown_;
};

class StdioStream final
    : public HeldStream<grpc::ServerWriteReactor<::plugin::StdioData>> {
 public:
  explicit StdioStream(ShutdownSignal& shutdown) : HeldStream(shutdown) {
    HoldUntilShutdown();
  }
};

class BrokerStream final
    : public HeldStream<
          grpc::ServerBidiReactor<::plugin::ConnInfo, ::plugin::ConnInfo>> {
 public:
  explicit BrokerStream(ShutdownSignal& shutdown) : HeldStream(shutdown) {
    StartRead(&incoming_);
    HoldUntilShutdown();
  }

  void OnReadDone(bool ok) override {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    if (ok) {
      StartRead(&incoming_);
    } else {
      EndLocked();
    }
  }

 private:
  ::plugin::ConnInfo incoming_;
};

// Answers Shutdown, and flips the signal only once the answer is out: the
// server's shutdown would otherwise race the answer, and a client whose
// connection then stays open would hold the server until its deadline.
class ShutdownReply final : public grpc::ServerUnaryReactor {
 public:
  explicit ShutdownReply(ShutdownSignal& shutdown) : shutdown_(shutdown) {
    Finish(grpc::Status::OK);
  }

  void OnDone() override {
    shutdown_.Notify();
    delete this;
  }

 private:
  ShutdownSignal& shutdown_;
};

}  // namespace

grpc::ServerUnaryReactor* ControllerService::Shutdown(
    grpc::CallbackServerContext*, const ::plugin::Empty*, ::plugin::Empty*) {
  return new ShutdownReply(shutdown_);
}

grpc::ServerWriteReactor<::plugin::StdioData>* StdioService::StreamStdio(
    grpc::CallbackServerContext*, const ::plugin::Empty*) {
  return new StdioStream(shutdown_);
}

grpc::ServerBidiReactor<::plugin::ConnInfo, ::plugin::ConnInfo>*
BrokerService::StartStream(grpc::CallbackServerContext*) {
  return new BrokerStream(shutdown_);
}

}  // namespace framework::plugin
