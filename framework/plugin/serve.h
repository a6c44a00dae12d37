// The plugin process's server, compatible with HashiCorp's go-plugin as
// Terraform drives it: magic-cookie check, protocol version negotiation,
// a Unix socket in a private directory or, on Windows, a TCP port of
// 127.0.0.1 (listener.h), automatic mutual TLS, the
// handshake line on standard output, and go-plugin's own services (shutdown
// controller, stdio, broker, health) beside the provider's.
#pragma once

#include <string>

#include "framework/plugin/listener.h"
#include "framework/plugin/result.h"
#include "framework/plugin/served_service.h"

namespace framework::plugin {

struct ServeOptions {
  // "hostname/namespace/type", e.g. "registry.terraform.io/ruvo/ruvo".
  std::string registryAddress;
  // Where go-plugin's server would listen on this platform, unless a test
  // asks for the other.
  Network network = PlatformNetwork();
};

// Serves `provider` (the tfplugin6.Provider gRPC service) until Terraform
// shuts the plugin down through GRPCController.Shutdown. The calling thread
// becomes the serving thread (served_service.h). Call once per process,
// from the main thread.
//
// After Shutdown the socket directory (if any) goes and the process ends
// with status 0, at once and without exit handlers, as a Go plugin ends (go-plugin's own
// server stops every connection, calls still running included; Terraform shuts
// a plugin down only once it has the answers it waits for). This call returns
// only when the server cannot start, with the reason. When the process that
// started the plugin ends without a Shutdown (Terraform killed), the plugin
// notices within a second (host_watch.h), stops the operations under way as
// Terraform's StopProvider would, and ends the same way. Started without
// Terraform's magic cookie in the environment, it writes go-plugin's notice to
// standard error and exits the process with status 1. Interrupt signals are
// ignored from the start: Terraform ends the plugin through the protocol, and a
// Ctrl-C must not cut off an operation under way; this and the rest of the
// set-up that differs between platforms is SetUpPluginProcess's
// (process_setup.h). Standard output carries the handshake line and nothing
// else.
[[nodiscard]] Error Serve(ServedService& provider, const ServeOptions& options);

}  // namespace framework::plugin
