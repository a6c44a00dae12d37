#include "internal/ruvoclient/pacer.h"

#include <algorithm>

namespace ruvo::client {
namespace {

using Seconds = std::chrono::duration<double>;

// Answers counted to estimate what the service lets through.
constexpr Seconds kMeasuringWindow{2.0};
// Slower than what the service answered, to stay below its limit.
constexpr double kBelowAnswered = 0.9;
// Without any answer to go by, a throttled client starts again this slowly.
constexpr double kUnmeasuredRate = 2.0;
constexpr double kMinRate = 0.5;
// Growth per second of answers without throttling: 25 % and half a request;
// near the rate of the last throttling, 1 %, so that the service's limit is
// met seldom instead of every few seconds, each time with a pause.
constexpr double kSpeedupFactor = 0.25;
constexpr double kSpeedupStep = 0.5;
constexpr double kNearCeilingFactor = 0.01;
// Above this, pacing costs more than it saves: requests start at once again.
constexpr double kUnpacedAbove = 1000.0;

Pacer::Clock::duration interval(double perSecond) {
  return std::chrono::duration_cast<Pacer::Clock::duration>(Seconds(1.0 / perSecond));
}

}  // namespace

Pacer::Pacer(double maxPerSecond) : cap_(std::max(maxPerSecond, 0.0)), rate_(cap_) {}

Pacer::Admission Pacer::Admit(stop::Token ctx, Clock::time_point deadline) {
  std::unique_lock lock(mu_);
  while (true) {
    const Clock::time_point now = Clock::now();
    if (now < pausedUntil_ && pausedUntil_ > deadline) {
      return {Admission::Outcome::PausedPastDeadline, pauseAsked_, pausedUntil_ - now};
    }
    const Clock::time_point start = rate_ > 0 ? std::max(pausedUntil_, nextStart_) : pausedUntil_;
    if (now >= start) {
      if (rate_ > 0) nextStart_ = std::max(now, nextStart_) + interval(rate_);
      return {};
    }
    wake_.wait_until(lock, ctx, start, [] { return false; });
    if (ctx.stop_requested()) return {Admission::Outcome::Stopped};
  }
}

void Pacer::Throttled(std::optional<std::chrono::seconds> retryAfter) {
  std::lock_guard lock(mu_);
  const Clock::time_point now = Clock::now();
  const bool alreadyPaused = now < pausedUntil_;
  const std::chrono::seconds wait =
      retryAfter && retryAfter->count() > 0 ? *retryAfter : std::chrono::seconds(1);
  if (now + wait > pausedUntil_) {
    pausedUntil_ = now + wait;
    pauseAsked_ = wait;
  }
  // The other requests of the same burst meet the same limit: one slowdown.
  if (alreadyPaused) return;
  const double answered = answeredRate(now);
  // A paced client knows the rate it met the limit at; an unpaced burst
  // measures nothing but its own size.
  if (rate_ > 0) ceiling_ = std::max(rate_, answered);
  double slower = answered > 0 ? answered * kBelowAnswered : kUnmeasuredRate;
  if (rate_ > 0) slower = std::min(slower, rate_ * kBelowAnswered);
  if (cap_ > 0) slower = std::min(slower, cap_);
  rate_ = std::max(slower, kMinRate);
  nextStart_ = pausedUntil_;
  lastSpeedup_ = pausedUntil_;
}

void Pacer::Answered() {
  std::lock_guard lock(mu_);
  const Clock::time_point now = Clock::now();
  answers_.push_back(now);
  answeredRate(now);  // drops what left the window
  if (rate_ <= 0 || now <= lastSpeedup_) return;
  const double elapsed = std::min(Seconds(now - lastSpeedup_).count(), 1.0);
  lastSpeedup_ = now;
  const bool nearCeiling = ceiling_ > 0 && rate_ >= ceiling_ * kBelowAnswered;
  rate_ +=
      (nearCeiling ? rate_ * kNearCeilingFactor : rate_ * kSpeedupFactor + kSpeedupStep) * elapsed;
  if (cap_ > 0) {
    rate_ = std::min(rate_, cap_);
  } else if (rate_ > kUnpacedAbove) {
    rate_ = 0;
  }
}

double Pacer::Rate() const {
  std::lock_guard lock(mu_);
  return rate_;
}

double Pacer::answeredRate(Clock::time_point now) {
  const auto windowStart = now - std::chrono::duration_cast<Clock::duration>(kMeasuringWindow);
  while (!answers_.empty() && answers_.front() < windowStart) answers_.pop_front();
  if (answers_.empty()) return 0;
  const double span = std::max(Seconds(now - answers_.front()).count(), 1.0);
  return static_cast<double>(answers_.size()) / span;
}

}  // namespace ruvo::client
