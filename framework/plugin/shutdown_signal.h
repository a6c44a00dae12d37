// The one-way switch from serving to shutting down. Terraform flips it
// through GRPCController.Shutdown; the serving thread waits for it and then
// ends the process, and the handlers of streams that stay open for the
// client's whole life wait for it too, holding their streams open until
// then. Thread-safe.
#pragma once

#include <condition_variable>
#include <mutex>

namespace framework::plugin {

class ShutdownSignal {
 public:
  // Flips the switch and wakes every waiter. Idempotent.
  void Notify();
  // Blocks until Notify; returns at once once it has happened.
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable notified_cv_;
  bool notified_ = false;
};

}  // namespace framework::plugin
