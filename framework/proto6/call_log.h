// Protocol calls in the plugin's log (framework/log.h), written around each
// call's handler instead of a line in every handler:
//   TRACE  each call, with the type or function it names;
//   DEBUG  the calls that run a provider operation which reaches the service
//          (Create, Read, Update, Delete, ImportState, an ephemeral
//          resource's Open, Renew and Close), with their duration;
//   WARN, ERROR  each warning and error diagnostic a call answers with.
// While a call runs, lines written on its thread carry tf_rpc, tf_req_id and
// the type name, so the lines of concurrent calls can be told apart.
#pragma once

#include <google/protobuf/message_lite.h>

#include <chrono>
#include <string>
#include <string_view>

namespace framework::proto6 {

struct Rpc;

// The log of one call of the tfplugin6 service, kept on the thread that runs
// the call's handler. Costs nothing beyond one check while the log is off.
class CallLog {
 public:
  // For the call that received `request` (a tfplugin6 request message): sets
  // the thread's log context and writes the call's first line.
  explicit CallLog(const google::protobuf::MessageLite& request);
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // Writes the diagnostics of `response`, the call's answer, and the call's
  // last line, and clears the thread's log context.
  void Answered(const google::protobuf::MessageLite& response);

 private:
  std::string Describe(std::string_view operationVerb, std::string_view callVerb) const;

  const Rpc* rpc_ = nullptr;  // none while the log is off
  std::chrono::steady_clock::time_point start_;
  std::string_view operation_;
  std::string typeName_;
};

}  // namespace framework::proto6
