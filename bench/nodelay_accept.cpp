// Linked into bench-fake-ruvo only: every connection the fake service
// accepts gets TCP_NODELAY. cpp-httplib (a shared library here) calls
// accept() through the dynamic linker, which finds this definition in the
// executable first; the real accept() is the next one in search order.
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

extern "C" int accept(int listener, sockaddr* address, socklen_t* length) {
  using AcceptFunction = int (*)(int, sockaddr*, socklen_t*);
  static const auto realAccept = reinterpret_cast<AcceptFunction>(dlsym(RTLD_NEXT, "accept"));
  const int connection = realAccept(listener, address, length);
  if (connection >= 0) {
    const int on = 1;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return connection;
}
