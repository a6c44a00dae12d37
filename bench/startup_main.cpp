// bench-startup: how long the plugin takes from exec to its handshake line,
// started as Terraform starts it (magic cookie, protocol versions, a client
// certificate for mutual TLS), and its peak memory at that point.
//
//   bench-startup PLUGIN [STARTS]
//
// Prints "key=value" lines: starts, median_ms, p90_ms, min_ms, max_ms (wall
// time), cpu_median_ms (CPU time of all the plugin's threads up to the
// handshake line, which a loaded machine does not inflate) and vmhwm_kb (the
// largest VmHWM over the starts).
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "framework/plugin/certificate.h"
#include "framework/plugin/handshake.h"

namespace {

std::vector<std::string> TerraformLikeEnvironment(const std::string& clientCertificatePem) {
  std::vector<std::string> env;
  for (std::string& entry : bench::CurrentEnvironment()) {
    if (entry.rfind("PLUGIN_", 0) != 0 && entry.rfind("TF_", 0) != 0) env.push_back(entry);
  }
  env.push_back(std::string(framework::plugin::kMagicCookieKey) + "=" +
                std::string(framework::plugin::kMagicCookieValue));
  env.push_back("PLUGIN_PROTOCOL_VERSIONS=5,6");
  env.push_back("PLUGIN_MIN_PORT=10000");
  env.push_back("PLUGIN_MAX_PORT=25000");
  env.push_back("PLUGIN_CLIENT_CERT=" + clientCertificatePem);
  return env;
}

// CPU time of every thread of `pid` so far, in milliseconds; the scheduler
// keeps it in nanoseconds (first field of schedstat).
double CPUMillis(pid_t pid) {
  const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  double nanos = 0;
  if (DIR* dir = opendir(taskDir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream schedstat(taskDir + "/" + entry->d_name + "/schedstat");
      double onCPU = 0;
      if (schedstat >> onCPU) nanos += onCPU;
    }
    closedir(dir);
  }
  return nanos / 1e6;
}

double Percentile(std::vector<double> sorted, double fraction) {
  const auto index =
      static_cast<size_t>(std::lround(fraction * static_cast<double>(sorted.size() - 1)));
  return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: bench-startup PLUGIN [STARTS]\n");
    return 2;
  }
  const std::string plugin = argv[1];
  const int starts = argc == 3 ? std::atoi(argv[2]) : 30;
  if (starts < 1) {
    std::fprintf(stderr, "bench-startup: STARTS must be positive\n");
    return 2;
  }

  auto clientCertificate = framework::plugin::GenerateSelfSignedCertificate("P-256");
  if (!clientCertificate) {
    std::fprintf(stderr, "bench-startup: %s\n", clientCertificate.error().c_str());
    return 1;
  }
  const std::vector<std::string> env = TerraformLikeEnvironment(clientCertificate->certificatePem);

  std::vector<double> millis, cpuMillis;
  long peakKB = 0;
  for (int i = 0; i < starts; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    auto child = bench::ChildProcess::Start({plugin}, env, /*quietStderr=*/true);
    if (!child) {
      std::fprintf(stderr, "bench-startup: cannot start %s\n", plugin.c_str());
      return 1;
    }
    const std::optional<std::string> line = child->ReadLine();
    const auto end = std::chrono::steady_clock::now();
    if (!line || line->rfind("1|6|unix|", 0) != 0) {
      std::fprintf(stderr, "bench-startup: no handshake line, got \"%s\"\n",
                   line ? line->c_str() : "");
      return 1;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    cpuMillis.push_back(CPUMillis(child->pid()));
    peakKB = std::max(peakKB, bench::ProcStatus(child->pid())["VmHWM"]);
    child->Kill();
  }
  std::sort(millis.begin(), millis.end());
  std::sort(cpuMillis.begin(), cpuMillis.end());
  std::printf(
      "starts=%d\nmedian_ms=%.2f\np90_ms=%.2f\nmin_ms=%.2f\nmax_ms=%.2f\ncpu_median_ms=%.2f\n"
      "vmhwm_kb=%ld\n",
      starts, Percentile(millis, 0.5), Percentile(millis, 0.9), millis.front(), millis.back(),
      Percentile(cpuMillis, 0.5), peakKB);
  return 0;
}
