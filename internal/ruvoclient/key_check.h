// Whether the service takes the API key, found out by one request: until
// the service has answered one, requests go one at a time, so that a
// refused key is sent once rather than once per parallel request; once it
// has refused the key (401, 403), nothing more is sent with it. Thread-safe.
#pragma once

#include <mutex>

#include "internal/ruvoclient/error.h"
#include "stop/condition.h"

namespace ruvo::client {

class KeyCheck {
 public:
  // Before each attempt: waits while another request is trying the key.
  // The service's refusal once it has refused the key, else no error; sets
  // `trying` when this attempt is the one that tries it. A stop ends the
  // wait (the attempt then sends nothing and says so).
  Error Pass(stop::Token ctx, bool& trying);
  // After each attempt that Pass let through: its HTTP status (0 when no
  // answer came) and its error.
  void Settle(bool trying, long status, const Error& err);

 private:
  enum class State { Untried, Trying, Accepted, Refused };
  std::mutex mu_;
  stop::Condition settled_;
  State state_ = State::Untried;
  Error refusal_;
};

}  // namespace ruvo::client
