// Threads for the calls that may wait on something outside the process (the
// provider's service), so that they never hold up the thread that serves
// every other call. The pool grows to the number of such calls running at
// once (for Terraform, its -parallelism) and keeps its threads for the next
// ones. Thread-safe.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace framework::plugin {

class WorkerPool {
 public:
  WorkerPool() = default;
  // Runs the work still queued, then ends and joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs `work` on an idle thread, or on a new one when none is idle: work
  // never waits for other work to finish.
  void Post(std::function<void()> work);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable workQueued_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace framework::plugin
