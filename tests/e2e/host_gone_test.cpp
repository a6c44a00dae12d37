// Terraform killed while the provider waits on a slow request: no Shutdown
// ever comes, and the plugin must end by itself rather than keep its
// socket and its requests going.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The provider process whose working directory is `dir`, if one runs.
std::optional<pid_t> ProviderIn(const std::string& dir) {
  const fs::path binary = fs::canonical(PROVIDER_BINARY);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    if (fs::read_symlink(entry.path() / "exe", ec) != binary || ec) continue;
    if (fs::read_symlink(entry.path() / "cwd", ec) != fs::canonical(dir) || ec) continue;
    return static_cast<pid_t>(std::stol(name));
  }
  return std::nullopt;
}

// Whether `pid` has ended: gone, or a zombie its new parent has not reaped.
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

class HostGone : public WorkspaceTest {};

TEST_F(HostGone, ThePluginEndsWithinSecondsOfTerraformsDeath) {
  Configure(TXTRecords(2, "1"));
  ExpectApplied();
  // Every read of the zone's records answers only after a minute.
  fake.Fault({{"method", "GET"},
              {"pathRegex", "^/dns/1/record(/[0-9]+)?$"},
              {"delayMs", 60000},
              {"count", 10}});
  fake.Control("POST", "/_control/reset-log");

  std::optional<pid_t> plugin;
  const auto waitingOnService = [&] {
    for (const auto& entry : fake.Log()) {
      if (entry["path"].get<std::string>().rfind("/dns/1/record", 0) == 0) {
        plugin = ProviderIn(ws.dir());
        return plugin.has_value();
      }
    }
    return false;
  };
  ProcessResult killed = ws.Terraform({"plan", "-no-color", "-input=false"}, {}, waitingOnService,
                                      Interruption::KillChildAlone);
  EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << Describe(killed);
  ASSERT_TRUE(plugin.has_value()) << "the provider was not found while it waited";

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Ended(*plugin) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(Ended(*plugin)) << "the plugin outlived Terraform by 5 s";
  if (!Ended(*plugin)) kill(*plugin, SIGKILL);

  // Nothing was changed on the way, and the next run finds all as it was.
  fake.Control("POST", "/_control/reset-faults");
  ExpectNoChanges();
  EXPECT_EQ(StateRecordIDs(ws), ServiceRecordIDs(fake, "f-"));
  EXPECT_EQ(StateRecordIDs(ws).size(), 2u);
}

}  // namespace
}  // namespace e2e
