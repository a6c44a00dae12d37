// Protocol calls in the plugin's log (framework/log.h), from one gRPC server
// interceptor instead of a line in every handler:
//   TRACE  each call, with the resource or data source type it names;
//   DEBUG  the calls that run a provider operation which reaches the service
//          (Create, Read, Update, Delete, ImportState), with their duration;
//   WARN, ERROR  each warning and error diagnostic a call answers with.
// While a call runs, lines written on its thread carry tf_rpc, tf_req_id and
// the type name, so the lines of concurrent calls can be told apart.
#pragma once

#include <grpcpp/support/server_interceptor.h>

#include <memory>

namespace framework::proto6 {

// Interceptors for the tfplugin6 provider service; nullptr when the log is
// off, so that a plugin without logging pays nothing.
std::unique_ptr<grpc::experimental::ServerInterceptorFactoryInterface> NewCallLogFactory();

}  // namespace framework::proto6
