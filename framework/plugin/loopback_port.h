// A probe of TCP ports on 127.0.0.1, for the listener (listener.h): the one
// place that speaks to the platform's sockets (Winsock on Windows).
// Safe from any thread.
#pragma once

#include <optional>

namespace framework::plugin {

// Binds 127.0.0.1:`port` and lets it go again: the port bound (for 0, the
// one the system chose), or nothing when the port is taken or the socket
// cannot be made. Free now; another process may take it before it is used.
std::optional<int> FreeLoopbackPort(int port);

}  // namespace framework::plugin
