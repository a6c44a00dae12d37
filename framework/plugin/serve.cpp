#include "framework/plugin/serve.h"

#include <grpc/grpc.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/plugin/auto_mtls.h"
#include "framework/plugin/go_plugin_services.h"
#include "framework/plugin/handshake.h"
#include "framework/plugin/host_watch.h"
#include "framework/plugin/listener.h"
#include "framework/plugin/process_setup.h"
#include "framework/plugin/serving_thread.h"
#include "framework/plugin/worker_pool.h"

namespace framework::plugin {
namespace {

// go-plugin's client lifts gRPC's 4 MB default; large schemas and states
// must fit in either direction.
constexpr int kMaxMessageBytes = 256 * 1024 * 1024;

// A call that only computes takes microseconds to milliseconds; one that
// holds the serving thread for a second is waiting on something.
constexpr std::chrono::milliseconds kServingThreadBound{1000};

// Holds a reference on gRPC's runtime for as long as it lives. Made before
// any other gRPC object and ended after the last, so that when the server
// fails to start, gRPC's final clean-up runs here, on the calling thread,
// and has ended all of gRPC's threads before the process exits. Without it
// the last reference could drop on one of gRPC's threads, which hands the
// clean-up to a detached thread still running while exit handlers
// (OpenSSL's among them) free what it uses.
class GrpcRuntime {
 public:
  GrpcRuntime() { grpc_init(); }
  ~GrpcRuntime() { grpc_shutdown(); }
  GrpcRuntime(const GrpcRuntime&) = delete;
  GrpcRuntime& operator=(const GrpcRuntime&) = delete;
};

// Ends the process once Terraform has shut the plugin down, at once, as a
// Go plugin ends (go-plugin's Shutdown handler stops its server, closing
// every connection, and the process exits): no destructors, no exit
// handlers, no waiting for gRPC's threads or the workers. Terraform waits
// for the exit, three times a command. Nothing is lost by not waiting for calls still
// running: Terraform sends Shutdown once it has every answer it waits for,
// or when it is exiting and no longer reads any. Without exit handlers,
// OpenSSL's cannot free state that a gRPC thread still running could touch.
[[noreturn]] void EndProcess() {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();  // the exit handler that would have run it is skipped
#endif
  std::_Exit(0);
}

// The one way the serving process ends once it has served: the socket
// directory (if any) goes, then the process, whichever thread gets here first.
class Ending {
 public:
  explicit Ending(Listener& listener) : listener_(listener) {}
  [[noreturn]] void Now() {
    std::call_once(once_, [this] {
      listener_.Remove();
      EndProcess();
    });
    // Another thread is ending the process.
    while (true) std::this_thread::sleep_for(std::chrono::hours(1));
  }

 private:
  Listener& listener_;
  std::once_flag once_;
};

// For a server that never announced itself: ends every call and frees every
// call object before the server and the queue go. Once shut down, the queue
// hands back each awaited call as not done and then runs dry.
void StopServing(grpc::Server& server, grpc::ServerCompletionQueue& calls) {
  server.Shutdown(std::chrono::system_clock::now());
  calls.Shutdown();
  ServeCalls(calls, /*shutdownRequested=*/false, /*watch=*/nullptr);
}

Status WriteHandshakeLine(const std::string& line) {
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
    return Error{std::string("writing the plugin handshake to standard output: ") +
                 std::strerror(errno)};
  }
  return {};
}

}  // namespace

Error Serve(ServedService& provider, const ServeOptions& options) {
  if (!HasMagicCookie(std::getenv(kMagicCookieKey.data()))) {
    std::fwrite(kNotStartedByTerraformNotice.data(), 1, kNotStartedByTerraformNotice.size(),
                stderr);
    std::exit(1);
  }
  const HostProcess host = HostProcess::OfThisProcess();
  SetUpPluginProcess();

  if (Status address = CheckRegistryAddress(options.registryAddress); !address) {
    return Error{address.error()};
  }
  if (Status version = NegotiateProtocolVersion(std::getenv("PLUGIN_PROTOCOL_VERSIONS"));
      !version) {
    return Error{version.error()};
  }
  GrpcRuntime grpcRuntime;
  auto transport = MakeServerTransport(std::getenv("PLUGIN_CLIENT_CERT"));
  if (!transport) return Error{transport.error()};
  auto listener = Listener::Open(options.network, ListenerSettings::FromEnvironment());
  if (!listener) return Error{listener.error()};

  // Declared before the server so that they outlive it.
  bool shutdownRequested = false;
  GoPluginServices goPlugin(shutdownRequested);
  WorkerPool workers;

  grpc::ServerBuilder builder;
  builder.AddListeningPort(listener->grpcAddress(), transport->credentials);
  // A TCP port is ours alone: with SO_REUSEPORT, gRPC's default on Linux,
  // another process's server could bind it too and take half its calls.
  builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
  builder.SetMaxReceiveMessageSize(kMaxMessageBytes);
  builder.SetMaxSendMessageSize(kMaxMessageBytes);
  provider.Register(builder);
  goPlugin.Register(builder);
  std::unique_ptr<grpc::ServerCompletionQueue> calls = builder.AddCompletionQueue();
  std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  if (!server) {
    return Error{"starting the plugin's gRPC server on " + listener->address() + " failed"};
  }
  provider.AwaitCalls({calls.get(), &workers});
  goPlugin.AwaitCalls({calls.get(), &workers});

  if (Status written = WriteHandshakeLine(
          HandshakeLine(listener->network(), listener->address(), transport->handshakeCertificate));
      !written) {
    StopServing(*server, *calls);
    return Error{written.error()};
  }

  ServingThreadWatch watch(kServingThreadBound, LogHeldServingThread);
  // Terraform gone without a Shutdown (killed, say): the operations under
  // way are stopped as Terraform's stop would, and the plugin ends.
  Ending ending(*listener);
  HostWatch hostWatch(host, [&provider, &ending] {
    provider.Stop();
    ending.Now();
  });
  ServeCalls(*calls, shutdownRequested, &watch);
  ending.Now();
}

}  // namespace framework::plugin
