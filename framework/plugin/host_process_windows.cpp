#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <cstdint>

#include "framework/plugin/host_process.h"

namespace framework::plugin {
namespace {

// Windows keeps no link to a parent: its ID is in a snapshot of the
// processes. 0 when there is none.
DWORD parentProcessID() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  CloseHandle(snapshot);
  return parent;
}

}  // namespace

// A handle opened at start keeps to the host even once its ID is reused, and
// is signalled when the host ends. It stays open for the process's life.
// Without one (no parent, or no right to wait on it) the host never counts
// as gone: a watch that cannot see is no reason to end.
HostProcess HostProcess::OfThisProcess() {
  const DWORD parent = parentProcessID();
  const HANDLE handle = parent != 0 ? OpenProcess(SYNCHRONIZE, FALSE, parent) : nullptr;
  return HostProcess(reinterpret_cast<intptr_t>(handle));
}

bool HostProcess::Gone() const {
  const auto handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(id_));
  return handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
}

}  // namespace framework::plugin
