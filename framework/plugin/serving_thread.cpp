/*
 * Runs the loop that takes finished operations off the completion queue, and a second thread that
 * checks how long the current one has taken. The loop brackets each Proceed with Began and Ended,
 * which publish the call's number, start and name through atomics; Watch samples them once per
 * bound and passes an overlong call to the report.
 */
#include "framework/plugin/serving_thread.h"

#include <utility>

#include "framework/log/log.h"
#include "framework/plugin/served_service.h"
#include "stop/condition.h"

namespace framework::plugin {

ServingThreadWatch::ServingThreadWatch(std::chrono::milliseconds bound, Report report)
    : bound_(bound),
      report_(std::move(report)),
      thread_([this](stop::Token stopped) { Watch(stopped); }) {}

void ServingThreadWatch::Began(const char* call) {
  call_.store(call, std::memory_order_relaxed);
  began_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  // Stored last and with release: a watch that reads this number with acquire also sees the name
  // and start stored above. Counting starts at 1, which leaves 0 to mean idle.
  running_.store(++calls_, std::memory_order_release);
}

void ServingThreadWatch::Ended() { running_.store(0, std::memory_order_release); }

void ServingThreadWatch::Watch(stop::Token stopped) {
  uint64_t reported = 0;
  while (stop::SleepUnlessStopped(stopped, bound_)) {
    const uint64_t running = running_.load(std::memory_order_acquire);
    if (running == 0 || running == reported) continue;
    const Clock::time_point began{Clock::duration(began_.load(std::memory_order_relaxed))};
    const char* call = call_.load(std::memory_order_relaxed);
    // The serving thread may have moved on while these were read.
    if (running_.load(std::memory_order_acquire) != running) continue;
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
    // Leaves `reported` alone, so a later check can still report the call. With a bound of 1000
    // ms, a call that began 100 ms after one check has run 900 ms at the next and is reported at
    // the one after, at 1900 ms.
    if (held <= bound_) continue;
    reported = running;
    report_(call, held);
  }
}

void LogHeldServingThread(std::string_view call, std::chrono::milliseconds held) {
  log::Write(log::Level::Warn, "framework",
             "A call has held the serving thread past its bound; every other call waits for it. "
             "A hook that runs there (ValidateConfig, ModifyPlan, a validator, a plan modifier, "
             "a function) must not block or reach a service",
             {{"tf_rpc", call}, {"held_ms", held.count()}});
}

void ServeCalls(grpc::ServerCompletionQueue& calls, const bool& shutdownRequested,
                ServingThreadWatch* watch) {
  void* tag = nullptr;
  bool ok = false;
  while (!shutdownRequested && calls.Next(&tag, &ok)) {
    auto* call = static_cast<CallTag*>(tag);
    if (watch == nullptr) {
      call->Proceed(ok);
      continue;
    }
    // The name is fetched before Proceed, while the call surely exists.
    watch->Began(call->Method());
    call->Proceed(ok);  // may delete the call
    watch->Ended();
  }
}

}  // namespace framework::plugin
