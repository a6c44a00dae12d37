#include "internal/ruvoclient/key_check.h"

namespace ruvo::client {

Error KeyCheck::Pass(stop::Token ctx, bool& trying) {
  std::unique_lock lock(mu_);
  settled_.wait(lock, ctx, [this] { return state_ != State::Trying; });
  trying = false;
  switch (state_) {
    case State::Refused:
      return refusal_;
    case State::Untried:
      if (ctx.stop_requested()) return {};
      state_ = State::Trying;
      trying = true;
      return {};
    default:
      return {};  // accepted, or stopped while another tries the key
  }
}

void KeyCheck::Settle(bool trying, long status, const Error& err) {
  std::lock_guard lock(mu_);
  if (status == 401 || status == 403) {
    if (state_ != State::Refused) refusal_ = err;
    state_ = State::Refused;
  } else if (trying) {
    // No answer tells nothing of the key: the next request tries it.
    state_ = status != 0 ? State::Accepted : State::Untried;
  } else {
    return;
  }
  settled_.notify_all();
}

}  // namespace ruvo::client
