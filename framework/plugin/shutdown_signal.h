// The one-way switch from serving to shutting down. Terraform flips it
// through GRPCController.Shutdown; the serving thread waits for it and then
// stops the gRPC server. Streams that would otherwise stay open for the
// client's whole life are held here and ended when the switch flips, so the
// server's shutdown need not wait for its deadline. Thread-safe.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>

namespace framework::plugin {

class ShutdownSignal {
 public:
  // A long-lived server stream. End finishes it; it must be safe to call
  // more than once and must not run the stream's OnDone on the calling
  // thread (gRPC schedules OnDone of a finished streaming reactor elsewhere).
  class Stream {
   public:
    virtual void End() = 0;

   protected:
    ~Stream() = default;
  };

  // Flips the switch: ends every held stream and wakes Wait. Idempotent.
  void Notify();
  // Blocks until Notify.
  void Wait();

  // Holds `stream` until Release. Returns false, holding nothing, when the
  // switch has already flipped: the caller ends the stream itself.
  bool Hold(Stream* stream);
  void Release(Stream* stream);

 private:
  std::mutex mutex_;
  std::condition_variable notified_cv_;
  bool notified_ = false;
  std::set<Stream*> held_;
};

}  // namespace framework::plugin
