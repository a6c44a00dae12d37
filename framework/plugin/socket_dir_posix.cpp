/*
 * Makes a uniquely named directory for the plugin's socket and works out the socket's path inside
 * it; the socket itself is not created here. Create picks the parent, checks the length and makes
 * the directory before it builds an object, so each object starts out owning a directory that
 * exists. Remove, which the destructor also runs, deletes both.
 */
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/plugin/socket_dir.h"

namespace framework::plugin {
namespace {

constexpr const char* kSocketName = "plugin.sock";

std::string ParentDirectory(const char* socketDirEnv, const char* tmpDirEnv) {
  for (const char* candidate : {socketDirEnv, tmpDirEnv}) {
    if (candidate != nullptr && *candidate != '\0') return candidate;
  }
  return "/tmp";
}

}  // namespace

Result<SocketDir> SocketDir::Create(const char* socketDirEnv, const char* tmpDirEnv) {
  std::string parent = ParentDirectory(socketDirEnv, tmpDirEnv);
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  // mkdtemp overwrites the six X in place, so the length checked below is already the final one.
  std::string directory = parent + "/plugin-XXXXXX";
  // Leaves room for the terminating NUL of sun_path.
  constexpr size_t kMaxSocketPath = sizeof(sockaddr_un{}.sun_path) - 1;
  // The 1 is the slash before the socket's name. For "/tmp" the sum is 18 + 1 + 11 = 30 bytes.
  if (directory.size() + 1 + std::strlen(kSocketName) > kMaxSocketPath) {
    return Error{"the plugin socket directory " + parent +
                 " is too deep for a Unix socket path of at most " +
                 std::to_string(kMaxSocketPath) + " bytes"};
  }
  // mkdtemp creates the directory with mode 0700.
  if (mkdtemp(directory.data()) == nullptr) {
    return Error{"creating the plugin socket directory under " + parent + ": " +
                 std::strerror(errno)};
  }
  return SocketDir(std::move(directory));
}

SocketDir::SocketDir(std::string directory)
    : directory_(std::move(directory)), socketPath_(directory_ + "/" + kSocketName) {}

// Empties the source, so its destructor finds no directory to remove.
SocketDir::SocketDir(SocketDir&& other) noexcept
    : directory_(std::exchange(other.directory_, {})),
      socketPath_(std::exchange(other.socketPath_, {})) {}

SocketDir::~SocketDir() { Remove(); }

void SocketDir::Remove() {
  if (directory_.empty()) return;
  // The socket goes first because rmdir removes only an empty directory. Failures of either are
  // ignored.
  unlink(socketPath_.c_str());
  rmdir(directory_.c_str());
  directory_.clear();
}

}  // namespace framework::plugin
