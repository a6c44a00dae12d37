#include "framework/plugin/serve.h"

#include <absl/synchronization/mutex.h>
#include <grpc/grpc.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/plugin/auto_mtls.h"
#include "framework/plugin/go_plugin_services.h"
#include "framework/plugin/handshake.h"
#include "framework/plugin/shutdown_signal.h"
#include "framework/plugin/socket_dir.h"

namespace framework::plugin {
namespace {

// go-plugin's client lifts gRPC's 4 MB default; large schemas and states
// must fit in either direction.
constexpr int kMaxMessageBytes = 256 * 1024 * 1024;

// Terraform sends up to -parallelism (default 10) calls at once. gRPC's
// sync server keeps only 2 idle polling threads by default and ends every
// other thread once its call is done, so each burst of calls created and
// destroyed threads anew; enough pollers stay for a burst.
constexpr int kMaxIdlePollers = 16;

// Holds a reference on gRPC's runtime for as long as it lives. Made before
// any other gRPC object and ended after the last, so that when the server
// fails to start, gRPC's final clean-up runs here, on the serving thread,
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
// handlers, no waiting for gRPC's threads. Terraform waits for the exit,
// three times a command, and joining the server's idle threads alone took
// 3 to 5 ms of each wait. Nothing is lost by not waiting for calls still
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

Status WriteHandshakeLine(const std::string& line) {
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
      std::fflush(stdout) != 0) {
    return Error{std::string("writing the plugin handshake to standard output: ") +
                 std::strerror(errno)};
  }
  return {};
}

}  // namespace

Error Serve(grpc::Service* provider, ServeOptions options) {
  if (!HasMagicCookie(std::getenv(kMagicCookieKey.data()))) {
    std::fwrite(kNotStartedByTerraformNotice.data(), 1,
                kNotStartedByTerraformNotice.size(), stderr);
    std::exit(1);
  }
  std::signal(SIGINT, SIG_IGN);

  // Debian's abseil checks every mutex acquisition for lock-order cycles, a
  // debugging aid that gRPC's own release builds leave off; it costs each
  // start and every call.
  absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
  // Calls run on gRPC's pool threads, and glibc would give each thread a heap
  // arena of its own, each holding partly used pages. The calls allocate
  // little and briefly; the per-thread caches serve most of it.
  mallopt(M_ARENA_MAX, 1);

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
  auto socketDir =
      SocketDir::Create(std::getenv("PLUGIN_UNIX_SOCKET_DIR"), std::getenv("TMPDIR"));
  if (!socketDir) return Error{socketDir.error()};

  // Declared before the server so that they outlive it.
  ShutdownSignal shutdown;
  ControllerService controller(shutdown);
  StdioService stdio(shutdown);
  BrokerService broker(shutdown);
  HealthService health;

  grpc::ServerBuilder builder;
  builder.AddListeningPort("unix:" + socketDir->socketPath(),
                           transport->credentials);
  builder.SetMaxReceiveMessageSize(kMaxMessageBytes);
  builder.SetMaxSendMessageSize(kMaxMessageBytes);
  builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::MAX_POLLERS,
                              kMaxIdlePollers);
  builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::NUM_CQS, 1);
  builder.experimental().SetInterceptorCreators(std::move(options.interceptors));
  builder.RegisterService(provider);
  builder.RegisterService(&controller);
  builder.RegisterService(&stdio);
  builder.RegisterService(&broker);
  builder.RegisterService(&health);
  std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  if (!server) {
    return Error{"starting the plugin's gRPC server on " + socketDir->socketPath() +
                 " failed"};
  }

  if (Status written = WriteHandshakeLine(
          HandshakeLine(socketDir->socketPath(), transport->handshakeCertificate));
      !written) {
    server->Shutdown();
    return Error{written.error()};
  }

  shutdown.Wait();
  socketDir->Remove();
  EndProcess();
}

}  // namespace framework::plugin
