/*
 * Launches the fake service as a child process, learns its URL through a pipe, and turns each
 * helper call into an HTTP request to a control endpoint. The constructor must finish first, since
 * the control calls need the URL it reads. A failed start or control call aborts the whole test
 * program, so tests need no checks of their own.
 */
#include "tests/unit/client/fake_ruvo_process.h"

#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace ruvo::client::testing {
namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fake-ruvo: %s\n", what.c_str());
  std::abort();
}

}  // namespace

FakeRuvo::FakeRuvo(std::string apiKey, std::vector<std::string> extraArgs)
    : apiKey_(std::move(apiKey)) {
  std::vector<std::string> args = {FAKE_RUVO_BIN, "--port", "0", "--api-key", apiKey_};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  // These pointers refer into the strings in args, which must not change or go away before execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) fail("pipe");
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test program
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers inherited from the test program.
    _exit(127);
  }
  // With the parent's write end still open, the read loop would never see end of file if the child
  // died early.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) != 0) fail("unexpected first line \"" + line + "\"");
  url_ = "http://" + line.substr(prefix.size());
}

FakeRuvo::~FakeRuvo() {
  kill(pid_, SIGTERM);
  // Collects the child so that no zombie remains.
  waitpid(pid_, nullptr, 0);
}

nlohmann::json FakeRuvo::control(const std::string& method, const std::string& path,
                                 const std::string& body) const {
  httplib::Client client(url_);
  httplib::Result res =
      method == "GET" ? client.Get(path) : client.Post(path, body, "application/json");
  if (!res || res->status != 200) fail("control request " + path + " failed");
  return nlohmann::json::parse(res->body);
}

void FakeRuvo::Reset() { control("POST", "/_control/reset"); }

nlohmann::json FakeRuvo::Log() const { return control("GET", "/_control/log"); }

int FakeRuvo::Requests(const std::string& route) const {
  // A route without requests has no entry and counts as 0.
  return control("GET", "/_control/log/counts")["byRoute"].value(route, 0);
}

int FakeRuvo::TotalRequests() const { return control("GET", "/_control/log/counts")["total"]; }

nlohmann::json FakeRuvo::Records() const { return control("GET", "/_control/records"); }

void FakeRuvo::AddFault(const nlohmann::json& fault) {
  control("POST", "/_control/fault", fault.dump());
}

void FakeRuvo::DeleteRecordBehindTheBack(int64_t recordID) {
  control("POST", "/_control/delete-record/" + std::to_string(recordID));
}

}  // namespace ruvo::client::testing
