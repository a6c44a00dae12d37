/*
 * Gathers trusted CA certificates as one PEM text, along with the places they came from.
 * SystemTrustSources joins the platform's list with the environment, and LoadTrustStore feeds the
 * chosen sources to a Collector. Places named by the environment replace the platform's and are
 * all read; otherwise the search stops at the first place that yields a certificate. Each place
 * tried is noted for the error given when nothing is found.
 */
#include "internal/ruvoclient/trust_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

namespace ruvo::client {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPEMCertificate = "-----BEGIN CERTIFICATE-----";

// Unset and empty variables both give an empty string, so an empty SSL_CERT_FILE counts as not
// set.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty parts are dropped: "/a::/b" split at ':' gives "/a" and "/b". Without a further separator,
// end becomes the list's size, and start then passes it and ends the loop.
std::vector<std::string> splitFolders(const std::string& list, char separator) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(separator, start), list.size());
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

class Collector {
 public:
  // Adds the file's certificates; whether it held any.
  bool AddFile(const fs::path& file) {
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    // The resolved path is what is remembered, so a link and its target are read once. A repeated
    // file returns false even when it holds certificates.
    if (ec || !fs::is_regular_file(real, ec) || !seen_.insert(real).second) return false;
    return AddText(readFile(real));
  }

  // Adds PEM text; whether it held any certificate.
  bool AddText(const std::string& text) {
    if (text.find(kPEMCertificate) == std::string::npos) return false;
    store_.pem += text;
    // Keeps the next text's BEGIN line from being joined to this one's last line.
    if (store_.pem.back() != '\n') store_.pem += '\n';
    return true;
  }

  // Adds the certificates of every file in the folder (hash links and the
  // files they point at count once); whether it held any.
  bool AddFolder(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the resulting PEM independent of
    // it.
    std::sort(entries.begin(), entries.end());
    bool found = false;
    // AddFile stands first because `found || AddFile(entry)` would skip the remaining files after
    // the first success.
    for (const fs::path& entry : entries) found = AddFile(entry) || found;
    return found;
  }

  void Record(std::string origin) { store_.origins.push_back(std::move(origin)); }
  TrustStore Take() { return std::move(store_); }

 private:
  std::set<fs::path> seen_;
  TrustStore store_;
};

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

Error nothingFound(const std::vector<std::string>& lookedAt) {
  std::string text = "no trusted CA certificates found for HTTPS: looked at ";
  for (size_t i = 0; i < lookedAt.size(); ++i) text += (i == 0 ? "" : ", ") + lookedAt[i];
  text +=
      "; set SSL_CERT_FILE to a PEM file of the certificate authorities to trust "
      "(or SSL_CERT_DIR to a folder of such files)";
  return Error::New(std::move(text));
}

}  // namespace

TrustSources SystemTrustSources() {
  TrustSources sources = PlatformTrustSources();
  sources.certFile = environment("SSL_CERT_FILE");
  sources.certDirs = environment("SSL_CERT_DIR");
  return sources;
}

Result<TrustStore> LoadTrustStore(const TrustSources& sources) {
  Collector collector;
  std::vector<std::string> lookedAt;

  if (!sources.certFile.empty() || !sources.certDirs.empty()) {
    if (!sources.certFile.empty()) {
      lookedAt.push_back("SSL_CERT_FILE=" + inQuotes(sources.certFile));
      if (collector.AddFile(sources.certFile)) collector.Record(sources.certFile);
    }
    if (!sources.certDirs.empty()) {
      lookedAt.push_back("SSL_CERT_DIR=" + inQuotes(sources.certDirs));
      for (const std::string& folder : splitFolders(sources.certDirs, sources.certDirsSeparator)) {
        if (collector.AddFolder(folder)) collector.Record(folder);
      }
    }
  } else {
    lookedAt.push_back("SSL_CERT_FILE and SSL_CERT_DIR (unset)");
    if (sources.readSystemStore) {
      lookedAt.push_back(sources.systemStoreName);
      const Result<std::string> system = sources.readSystemStore();
      // Adds the reason to the store's own entry, so the final error tells why it gave nothing;
      // the search goes on with the bundle files.
      if (system.error()) lookedAt.back() += " (" + system.error().Text() + ")";
      if (!system.error() && collector.AddText(system.value())) {
        collector.Record(sources.systemStoreName);
        return collector.Take();
      }
    }
    for (const std::string& file : sources.bundleFiles) {
      lookedAt.push_back(file);
      if (collector.AddFile(file)) {
        collector.Record(file);
        return collector.Take();
      }
    }
    for (const std::string& folder : sources.bundleDirs) {
      lookedAt.push_back(folder);
      if (collector.AddFolder(folder)) {
        collector.Record(folder);
        return collector.Take();
      }
    }
  }

  TrustStore store = collector.Take();
  // Also reached when the variables are set but lead to no certificate: that is an error, with no
  // fallback to the platform's sources.
  if (store.pem.empty()) return nothingFound(lookedAt);
  return store;
}

}  // namespace ruvo::client
