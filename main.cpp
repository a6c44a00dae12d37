// terraform-provider-ruvo: answers a version query, or serves the provider
// to Terraform until Terraform ends the plugin.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "framework/log/local_time.h"
#include "framework/plugin/serve_provider.h"
#include "internal/provider/provider.h"

namespace {

// Stamped by the build; a release build replaces these defaults.
constexpr const char* version = RUVO_VERSION;
constexpr const char* commit = RUVO_COMMIT;
constexpr const char* date = RUVO_DATE;

constexpr const char* kRegistryAddress = "registry.terraform.io/ruvo/ruvo";

// The process-wide logger: one line on standard error, prefixed with the
// local date and time ("2006/01/02 15:04:05 ").
void logLine(std::string_view message) {
  std::time_t now = std::time(nullptr);
  const std::tm local = framework::log::LocalTimeAt(now).fields;
  char prefix[32];
  std::strftime(prefix, sizeof prefix, "%Y/%m/%d %H:%M:%S ", &local);
  std::string line = prefix;
  line += message;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string format(const char* pattern) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, version, commit, date);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 &&
      (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "version")) {
    std::fputs(format("terraform-provider-ruvo version=%s commit=%s built=%s\n").c_str(), stdout);
    return 0;
  }

  logLine(format("starting terraform-provider-ruvo version=%s commit=%s built=%s"));
  const framework::plugin::Error failed =
      framework::Serve(ruvo::provider::New(version), {kRegistryAddress});
  logLine(failed.text);
  return 1;
}
