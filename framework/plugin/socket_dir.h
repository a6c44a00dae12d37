// A private directory (mode 0700) holding the plugin's Unix socket, so that
// no other user can reach the socket. Removed with the socket when the owner
// goes. Not thread-safe; one owner.
#pragma once

#include <string>

#include "framework/plugin/result.h"

namespace framework::plugin {

class SocketDir {
 public:
  // Makes a fresh directory under `parent`. `parent` comes from
  // PLUGIN_UNIX_SOCKET_DIR, else TMPDIR, else "/tmp"; pass null or empty for
  // an unset variable. Fails when the directory cannot be made or the socket
  // path would be too long for a Unix socket address.
  static Result<SocketDir> Create(const char* socketDirEnv, const char* tmpDirEnv);

  SocketDir(SocketDir&& other) noexcept;
  SocketDir& operator=(SocketDir&&) = delete;
  SocketDir(const SocketDir&) = delete;
  SocketDir& operator=(const SocketDir&) = delete;
  ~SocketDir();

  // Removes the socket and the directory now rather than at destruction.
  void Remove();

  const std::string& directory() const { return directory_; }
  const std::string& socketPath() const { return socketPath_; }

 private:
  explicit SocketDir(std::string directory);

  std::string directory_;  // empty once moved from
  std::string socketPath_;
};

}  // namespace framework::plugin
