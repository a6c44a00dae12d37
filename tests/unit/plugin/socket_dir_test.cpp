/*
 * Checks where the plugin's socket directory is made, who may enter it and when it disappears.
 * Directories are created under temporary parents, so that what remains can be inspected once
 * their owners are gone. The last test covers parents that cannot be used.
 */
#include "framework/plugin/socket_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/unit/plugin/temp_dir.h"

namespace framework::plugin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(SocketDirTest, PrefersSocketDirThenTmpDirThenTmp) {
  TempDir socketDir;
  TempDir tmpDir;
  // A trailing slash must not count as a further path level when the parent is compared.
  const std::string slashed = tmpDir.path() + "/";
  const struct {
    const char* socketDirEnv;
    const char* tmpDirEnv;
    std::string expectedParent;
  } kCases[] = {
      {socketDir.path().c_str(), tmpDir.path().c_str(), socketDir.path()},
      {"", tmpDir.path().c_str(), tmpDir.path()},
      {nullptr, slashed.c_str(), tmpDir.path()},
      {nullptr, nullptr, "/tmp"},
      {"", "", "/tmp"},
  };
  // An empty variable is treated like a missing one, down to the fallback /tmp.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expectedParent);
    auto dir = SocketDir::Create(c.socketDirEnv, c.tmpDirEnv);
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(fs::path(dir->directory()).parent_path(), fs::path(c.expectedParent));
    EXPECT_EQ(fs::path(dir->socketPath()).parent_path(), fs::path(dir->directory()));
  }
}

TEST(SocketDirTest, FreshPrivateDirectoryRemovedWithItsSocket) {
  TempDir parent;
  std::string directory;
  {
    auto first = SocketDir::Create(parent.path().c_str(), nullptr);
    auto second = SocketDir::Create(parent.path().c_str(), nullptr);
    ASSERT_TRUE(first && second) << first.error() << second.error();
    EXPECT_NE(first->directory(), second->directory());
    directory = first->directory();

    struct stat info {};
    ASSERT_EQ(stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Stands in for the socket the server creates.
    std::ofstream(first->socketPath()) << "";
    // A moved-from owner removes nothing.
    SocketDir moved(std::move(*first));
    { SocketDir movedFrom(std::move(*first)); }
    // The moved-from owners are still alive or already destroyed here; neither may have taken the
    // directory along.
    EXPECT_TRUE(fs::exists(moved.socketPath()));
  }
  EXPECT_FALSE(fs::exists(directory));
  EXPECT_TRUE(fs::is_empty(parent.path()));
}

TEST(SocketDirTest, Failures) {
  // These 105 characters leave no room for a directory and socket name: a Unix socket address
  // holds 108 bytes on Linux.
  const std::string deep = "/tmp/" + std::string(100, 'd');
  const struct {
    const char* parent;
    const char* expected;
  } kCases[] = {
      {"/nonexistent/parent", "/nonexistent/parent"},
      {deep.c_str(), "too deep"},
  };
  for (const auto& c : kCases) {
    const auto dir = SocketDir::Create(c.parent, nullptr);
    EXPECT_FALSE(dir);
    EXPECT_NE(dir.error().find(c.expected), std::string::npos) << dir.error();
  }
}

}  // namespace
}  // namespace framework::plugin
