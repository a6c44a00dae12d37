// The serving thread's loop (served_service.h), and a watch on it. A call
// that the serving thread answers itself holds up every other call while it
// runs; the hooks it runs must not block (framework/context.h). Nothing can
// stop a hook that does, but the watch makes it show: it reports a call that
// has held the serving thread past a bound, once per call, from a thread of
// its own.
#pragma once

#include <grpcpp/completion_queue.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "stop/joining_thread.h"

namespace framework::plugin {

class ServingThreadWatch {
 public:
  // `call` names what held the serving thread (the RPC, e.g.
  // "PlanResourceChange"); `held` is how long it had when reported.
  using Report = std::function<void(std::string_view call, std::chrono::milliseconds held)>;

  // Checks every `bound` whether one call has held the serving thread for
  // longer than `bound`; `report` runs on the watch's thread. Destroying
  // the watch stops it: a call still running is no longer reported.
  ServingThreadWatch(std::chrono::milliseconds bound, Report report);
  ServingThreadWatch(const ServingThreadWatch&) = delete;
  ServingThreadWatch& operator=(const ServingThreadWatch&) = delete;

  // Called by the serving thread around each event it handles; `call` must
  // outlive the watch. A few atomic stores, no lock.
  void Began(const char* call);
  void Ended();

 private:
  void Watch(stop::Token stopped);

  using Clock = std::chrono::steady_clock;
  const std::chrono::milliseconds bound_;
  const Report report_;

  // Written by the serving thread: the call under way (0 when idle) as a
  // running number, when it began, and its name.
  std::atomic<uint64_t> running_{0};
  std::atomic<Clock::rep> began_{0};
  std::atomic<const char*> call_{nullptr};
  uint64_t calls_ = 0;  // serving thread only

  stop::JoiningThread thread_;  // last: stopped and joined before the rest goes
};

// The report Serve uses: a warning in the plugin's log.
void LogHeldServingThread(std::string_view call, std::chrono::milliseconds held);

// Takes each finished operation off the queue and hands it back to its call
// (CallTag::Proceed), until the queue is shut down and drained or
// `shutdownRequested` is set. Each event is shown to `watch` when one is
// given.
void ServeCalls(grpc::ServerCompletionQueue& calls, const bool& shutdownRequested,
                ServingThreadWatch* watch);

}  // namespace framework::plugin
