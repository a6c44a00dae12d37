// fake-ruvo: a stand-in for the Ruvo REST API on 127.0.0.1, for tests.
//
//   fake-ruvo --api-key KEY [--port N] [--seed FILE] [--no-require-address]
//             [--latency-ms L] [--tls-cert FILE --tls-key FILE]
//
// --tls-cert and --tls-key (PEM) serve HTTPS instead of HTTP.
// --latency-ms delays every API request by L ms, as a service a network
// away would (benchmarks). Prints "listening on 127.0.0.1:<port>" as its first line once it accepts
// connections (--port 0, the default, picks a free port).
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "tests/fake_ruvo/api_routes.h"
#include "tests/fake_ruvo/control_routes.h"
#include "tests/fake_ruvo/store.h"

namespace {

struct Options {
  int port = 0;
  std::string apiKey;
  std::string seedFile;
  bool requireAddress = true;
  int latencyMs = 0;
  std::string tlsCert;
  std::string tlsKey;
};

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      options.port = std::stoi(argv[++i]);
    } else if (arg == "--api-key" && hasValue) {
      options.apiKey = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      options.seedFile = argv[++i];
    } else if (arg == "--latency-ms" && hasValue) {
      options.latencyMs = std::stoi(argv[++i]);
    } else if (arg == "--tls-cert" && hasValue) {
      options.tlsCert = argv[++i];
    } else if (arg == "--tls-key" && hasValue) {
      options.tlsKey = argv[++i];
    } else if (arg == "--no-require-address") {
      options.requireAddress = false;
    } else {
      return false;
    }
  }
  return !options.apiKey.empty() && options.tlsCert.empty() == options.tlsKey.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::cerr << "usage: fake-ruvo --api-key KEY [--port N] [--seed FILE] [--no-require-address] "
                 "[--latency-ms L] [--tls-cert FILE --tls-key FILE]\n";
    return 2;
  }

  fake_ruvo::Store store({options.requireAddress});
  fake_ruvo::JSON seed = fake_ruvo::Store::DefaultSeed();
  if (!options.seedFile.empty()) {
    std::ifstream in(options.seedFile);
    seed = fake_ruvo::JSON::parse(in, nullptr, false);
  }
  if (std::string problem = store.Seed(seed); !problem.empty()) {
    std::cerr << "fake-ruvo: bad seed: " << problem << "\n";
    return 2;
  }

  fake_ruvo::RequestLog log;
  fake_ruvo::FaultTable faults;
  std::unique_ptr<httplib::Server> https;
  if (!options.tlsCert.empty()) {
    https = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
    if (!https->is_valid()) {
      std::cerr << "fake-ruvo: cannot use the certificate " << options.tlsCert << "\n";
      return 2;
    }
  }
  httplib::Server plain;
  httplib::Server& server = https ? *https : plain;
  // Enough workers that idle keep-alive connections of concurrent clients
  // do not hold back new ones.
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.set_keep_alive_max_count(1000);
  // A response goes out as two writes; without this the second waits for
  // the client's delayed ACK (~40 ms) on every reused connection.
  server.set_tcp_nodelay(true);
  fake_ruvo::RateLimit rateLimit;
  const fake_ruvo::Gate gate(options.apiKey, log, rateLimit, faults,
                             std::chrono::milliseconds(options.latencyMs));
  server.set_pre_routing_handler(fake_ruvo::onlyLoopbackControl);
  fake_ruvo::registerAPIRoutes(server, store, gate);
  fake_ruvo::registerControlRoutes(server, store, log, rateLimit, faults, seed);

  const int port = options.port == 0
                       ? server.bind_to_any_port("127.0.0.1")
                       : (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port < 0) {
    std::cerr << "fake-ruvo: cannot bind 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  std::cout << "listening on 127.0.0.1:" << port << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
