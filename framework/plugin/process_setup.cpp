#include "framework/plugin/process_setup.h"

#include <absl/synchronization/mutex.h>

#include <csignal>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace framework::plugin {

void SetUpPluginProcess() {
  std::signal(SIGINT, SIG_IGN);
  // Debian's abseil checks every mutex acquisition for lock-order cycles, a
  // debugging aid that gRPC's own release builds leave off; it costs each
  // start and every call.
  absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
#if defined(__GLIBC__)
  // Calls run on several threads (the serving thread, the workers, gRPC's
  // own), and glibc would give each thread a heap arena of its own, each
  // holding partly used pages. The calls allocate little and briefly; the
  // per-thread caches serve most of it.
  mallopt(M_ARENA_MAX, 1);
#endif
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace framework::plugin
