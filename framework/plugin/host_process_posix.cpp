#include <unistd.h>

#include "framework/plugin/host_process.h"

namespace framework::plugin {

// An orphan gets a new parent (init, or the nearest subreaper), so the
// parent ID changes exactly when the host has ended. Unlike a parent-death
// signal (prctl), this holds whichever thread started the process and on
// every POSIX system.
HostProcess HostProcess::OfThisProcess() { return HostProcess(getppid()); }

bool HostProcess::Gone() const { return getppid() != id_; }

}  // namespace framework::plugin
