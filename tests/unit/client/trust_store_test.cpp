// Where HTTPS trust comes from on each distribution's file layout, rebuilt
// under a temporary root.
#include "internal/ruvoclient/trust_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ruvo::client {
namespace {

namespace fs = std::filesystem;

// The body is the bare label, not Base64, so a test can tell from the loaded text which file it
// came from. Each block ends in a newline, so certificate("one") + certificate("two") is also the
// exact text expected when two files are joined.
std::string certificate(const std::string& label) {
  return "-----BEGIN CERTIFICATE-----\n" + label + "\n-----END CERTIFICATE-----\n";
}

// Owns one temporary directory that plays the part of "/" for a test. File and Link build a layout
// in it, Sources points the loader at that layout, and the destructor removes it all.
class Root {
 public:
  Root() {
    // mkdtemp writes the chosen name over the six X's in the buffer it is given, so the pattern
    // has to be a writable string and is copied to dir_ only after the call.
    std::string pattern = (fs::temp_directory_path() / "trust-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  ~Root() {
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    // remove_all deletes symbolic links themselves and does not follow them.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Joins by plain concatenation on purpose: with fs::path's operator/, an absolute right side
  // replaces the left, so root / "/etc/ssl" would come out as "/etc/ssl", outside the temporary
  // directory.
  std::string operator()(const std::string& path) const { return dir_ + path; }
  void File(const std::string& path, const std::string& text) const {
    fs::create_directories(fs::path((*this)(path)).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // loader can open the file. Opening truncates, so a second call for the same path replaces its
    // text; tests use this to empty or refill a bundle.
    std::ofstream((*this)(path)) << text;
  }
  void Link(const std::string& path, const std::string& target) const {
    fs::create_directories(fs::path((*this)(path)).parent_path());
    // The target is stored as given and is not moved under the root, so it should be relative. It
    // resolves from the link's own folder: "../pki/tls/certs" in /etc/ssl leads to
    // /etc/pki/tls/certs under the same root.
    fs::create_symlink(target, (*this)(path));
  }

  // The system's known places, under this root.
  TrustSources Sources(std::string certFile = "", std::string certDirs = "") const {
    // Starts from the real list of places, so the tests cover the paths the client ships with.
    // Both variable fields are then overwritten, whatever they held. The arguments are used
    // unchanged: callers put root(...) around them, while the built-in paths get the prefix here.
    TrustSources sources = SystemTrustSources();
    sources.certFile = std::move(certFile);
    sources.certDirs = std::move(certDirs);
    for (auto& file : sources.bundleFiles) file = (*this)(file);
    for (auto& folder : sources.bundleDirs) folder = (*this)(folder);
    return sources;
  }

 private:
  std::string dir_;
};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(TrustStore, EachDistributionsLayoutIsFound) {
  struct Case {
    const char* name;
    std::function<void(const Root&)> layout;
    // Path as the system would know it, without the temporary root; the check adds the root. It
    // must be the only origin reported.
    const char* origin;
  };
  const std::vector<Case> cases = {
      {"Debian and Ubuntu",
       [](const Root& r) {
         // A bundle and a single certificate lie side by side here. The expected count of 1 shows
         // that finding the bundle ends the search, so one.pem is not added to it.
         r.File("/etc/ssl/certs/ca-certificates.crt", certificate("bundle"));
         r.File("/etc/ssl/certs/one.pem", certificate("one"));
       },
       "/etc/ssl/certs/ca-certificates.crt"},
      {"Fedora, RHEL and Amazon Linux: /etc/ssl/certs points at the pki folder",
       [](const Root& r) {
         r.File("/etc/pki/tls/certs/ca-bundle.crt", certificate("bundle"));
         // The bundle can now be reached through both folders, yet the origin expected is the pki
         // path and the certificate must appear once.
         r.Link("/etc/ssl/certs", "../pki/tls/certs");
       },
       "/etc/pki/tls/certs/ca-bundle.crt"},
      {"CentOS 7 and later without the compatibility link",
       [](const Root& r) {
         r.File("/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem", certificate("bundle"));
       },
       "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem"},
      {"SUSE", [](const Root& r) { r.File("/etc/ssl/ca-bundle.pem", certificate("bundle")); },
       "/etc/ssl/ca-bundle.pem"},
      {"Alpine's cert.pem alone",
       [](const Root& r) { r.File("/etc/ssl/cert.pem", certificate("bundle")); },
       "/etc/ssl/cert.pem"},
      {"a folder of single certificates with hash links, no bundle",
       [](const Root& r) {
         r.File("/etc/ssl/certs/one.pem", certificate("one"));
         r.File("/etc/ssl/certs/two.crt", certificate("two"));
         // The hash link gives one.pem a second name in the same folder. Two certificates are
         // expected, not three, so the link must not load it again.
         r.Link("/etc/ssl/certs/1a2b3c4d.0", "one.pem");
         r.File("/etc/ssl/certs/README", "not a certificate\n");
       },
       "/etc/ssl/certs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case, so no file of an earlier layout can satisfy a later one.
    Root root;
    c.layout(root);
    const Result<TrustStore> store = LoadTrustStore(root.Sources());
    ASSERT_FALSE(store.error()) << store.error().Text();
    EXPECT_EQ(store.value().origins, std::vector<std::string>{root(c.origin)});
    EXPECT_EQ(count(store.value().pem, "BEGIN CERTIFICATE"),
              std::string(c.origin) == "/etc/ssl/certs" ? 2u : 1u);
    EXPECT_EQ(store.value().pem.find("not a certificate"), std::string::npos);
  }
}

TEST(TrustStore, TheEnvironmentsVariablesComeFirstAndAlone) {
  Root root;
  // This bundle stays in place for the whole test. The exact comparisons below would fail if its
  // text were added to what the variables name.
  root.File("/etc/ssl/certs/ca-certificates.crt", certificate("system"));
  root.File("/opt/ca/mine.pem", certificate("mine"));
  root.File("/opt/a/one.pem", certificate("one"));
  root.File("/opt/b/two.pem", certificate("two"));

  const Result<TrustStore> file = LoadTrustStore(root.Sources(root("/opt/ca/mine.pem")));
  ASSERT_FALSE(file.error()) << file.error().Text();
  EXPECT_EQ(file.value().pem, certificate("mine"));

  // The trailing ":" leaves an empty entry after the second folder, which must not cause an error.
  // The result also fixes the order: folders are read as listed.
  const Result<TrustStore> dirs =
      LoadTrustStore(root.Sources("", root("/opt/a") + ":" + root("/opt/b") + ":"));
  ASSERT_FALSE(dirs.error()) << dirs.error().Text();
  EXPECT_EQ(dirs.value().pem, certificate("one") + certificate("two"));

  // With both variables set, neither hides the other: the file's text comes first, then the
  // folder's.
  const Result<TrustStore> both =
      LoadTrustStore(root.Sources(root("/opt/ca/mine.pem"), root("/opt/a")));
  ASSERT_FALSE(both.error()) << both.error().Text();
  EXPECT_EQ(both.value().pem, certificate("mine") + certificate("one"));
}

// Windows keeps its roots in a store of its own, not in a file.
TEST(TrustStore, TheSystemsStoreComesAfterTheVariablesAndBeforeAnyFile) {
  Root root;
  root.File("/etc/ssl/certs/ca-certificates.crt", certificate("bundle"));
  root.File("/opt/ca/mine.pem", certificate("mine"));
  int reads = 0;
  auto withStore = [&](const Result<std::string>& held, std::string certFile = "") {
    TrustSources sources = root.Sources(std::move(certFile));
    sources.systemStoreName = "the test store";
    // Captures held by value, so the returned sources keep their own copy and do not refer to the
    // caller's argument; reads is captured by reference so that the test sees the count.
    sources.readSystemStore = [&reads, held] {
      ++reads;
      return held;
    };
    return sources;
  };

  const Result<TrustStore> store =
      LoadTrustStore(withStore(Result<std::string>(certificate("store"))));
  ASSERT_FALSE(store.error()) << store.error().Text();
  EXPECT_EQ(store.value().pem, certificate("store"));
  EXPECT_EQ(store.value().origins, std::vector<std::string>{"the test store"});

  reads = 0;
  const Result<TrustStore> file = LoadTrustStore(
      withStore(Result<std::string>(certificate("store")), root("/opt/ca/mine.pem")));
  ASSERT_FALSE(file.error()) << file.error().Text();
  EXPECT_EQ(file.value().pem, certificate("mine"));
  EXPECT_EQ(reads, 0) << "SSL_CERT_FILE alone, the store unread";

  // An empty store and one that fails to open are treated alike: the search goes on to the bundle
  // file and no error is reported.
  for (const Result<std::string>& unusable :
       {Result<std::string>(std::string()), Result<std::string>(Error::New("cannot be opened"))}) {
    const Result<TrustStore> fallback = LoadTrustStore(withStore(unusable));
    ASSERT_FALSE(fallback.error()) << fallback.error().Text();
    EXPECT_EQ(fallback.value().pem, certificate("bundle"));
  }

  // Emptying the bundle removes the last fallback, so the reason the store could not be read must
  // now show up in the error.
  root.File("/etc/ssl/certs/ca-certificates.crt", "");
  const Result<TrustStore> none =
      LoadTrustStore(withStore(Result<std::string>(Error::New("cannot be opened"))));
  ASSERT_TRUE(none.error());
  EXPECT_NE(none.error().Text().find("the test store (cannot be opened)"), std::string::npos)
      << none.error().Text();
}

TEST(TrustStore, SSLCertDirSplitsAtThePlatformsSeparator) {
  Root root;
  root.File("/opt/a/one.pem", certificate("one"));
  root.File("/opt/b/two.pem", certificate("two"));
  TrustSources sources = root.Sources("", root("/opt/a") + ";" + root("/opt/b"));
  sources.certDirsSeparator = ';';
  const Result<TrustStore> dirs = LoadTrustStore(sources);
  ASSERT_FALSE(dirs.error()) << dirs.error().Text();
  EXPECT_EQ(dirs.value().pem, certificate("one") + certificate("two"));
}

TEST(TrustStore, FindingNothingNamesEveryPlaceAndTheVariable) {
  Root root;
  root.File("/etc/ssl/certs/ca-certificates.crt", "");  // present, but empty
  const Result<TrustStore> none = LoadTrustStore(root.Sources());
  ASSERT_TRUE(none.error());
  const std::string& text = none.error().Text();
  for (const std::string& place : root.Sources().bundleFiles)
    EXPECT_NE(text.find(place), std::string::npos) << place;
  for (const std::string& place : root.Sources().bundleDirs)
    EXPECT_NE(text.find(place), std::string::npos) << place;
  EXPECT_NE(text.find("set SSL_CERT_FILE"), std::string::npos) << text;

  // A variable naming nothing usable is an error, not a quiet fall-back to
  // the system's store.
  root.File("/etc/ssl/certs/ca-certificates.crt", certificate("system"));
  // A usable system bundle exists at this point, so an error here can only come from the
  // variable's own path being honoured.
  const Result<TrustStore> missing = LoadTrustStore(root.Sources(root("/nowhere.pem")));
  ASSERT_TRUE(missing.error());
  EXPECT_NE(missing.error().Text().find("SSL_CERT_FILE=\"" + root("/nowhere.pem") + "\""),
            std::string::npos)
      << missing.error().Text();
}

}  // namespace
}  // namespace ruvo::client
