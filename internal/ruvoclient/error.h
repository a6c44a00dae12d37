// Error values of the service client. An Error is either empty (success) or
// carries a text and optionally the error it wraps, so callers can search the
// cause chain for the service's typed APIError. Calls hand errors back
// inside a Result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace ruvo::client {

// The failure the service reports inside its exception envelope.
struct APIError {
  int64_t StatusCode = 0;  // the status inside the body, not the HTTP status
  std::string Type;
  std::string Message;

  // "ruvo API error %d (%s): %s"
  std::string Text() const;
};

class Error {
 public:
  Error() = default;  // no error

  static Error New(std::string text);
  static Error FromAPI(APIError api);
  // An error whose text is `prefix` followed by the cause's text, keeping
  // the cause reachable: Wrap("failed to decode ruvo API response: ", e).
  static Error Wrap(std::string prefix, Error cause);
  // `err` (same text, same cause), marked as leaving open whether the
  // service carried the request out: it may have reached the service, but no
  // answer that can be read came back.
  static Error OutcomeUnknown(Error err);
  // `err`, marked as a failure of the connection (refused, reset, timed
  // out) that a later attempt may not meet, unlike a refused certificate
  // or an unsupported URL.
  static Error Transient(Error err);
  // `err`, marked as the service's success answer that does not carry the
  // record asked for: the request was accepted, but the answer is no
  // evidence of what the record now holds.
  static Error WithoutRecord(Error err);

  explicit operator bool() const { return node_ != nullptr; }
  const std::string& Text() const;
  // The wrapped error, or an empty Error.
  Error Cause() const;
  // The APIError this very error is, if it is one (the chain is not searched).
  const APIError* AsAPIError() const;

 private:
  friend bool IsOutcomeUnknown(const Error& err);
  friend bool IsTransient(const Error& err);
  friend bool IsWithoutRecord(const Error& err);
  struct Node;
  explicit Error(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
};

// The first APIError along err's cause chain (err itself first), or nullptr.
const APIError* FindAPIError(const Error& err);

// Whether err's cause chain holds an error made by Error::OutcomeUnknown: a
// write that failed so may have taken effect at the service all the same.
bool IsOutcomeUnknown(const Error& err);

// Whether err's cause chain holds an error made by Error::Transient.
bool IsTransient(const Error& err);

// Whether err's cause chain holds an error made by Error::WithoutRecord.
bool IsWithoutRecord(const Error& err);

// What every client call returns: its value, or the error that kept it from
// being made; as absl::StatusOr, it cannot be read unchecked. A Result is
// made from a value or from a non-empty Error, never from nothing: `return {}`
// does not compile, and a default-made Result holds an error. value() is
// there only when ok(); reading it otherwise is a programming error
// (std::logic_error).
template <typename T>
class [[nodiscard]] Result {
 public:
  explicit Result() : error_(Error::New("no result was made")) {}
  Result(T value) : value_(std::move(value)) {}
  // Anything T is made from: a record where an optional record is returned.
  template <typename U>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
           !std::is_same_v<std::decay_t<U>, Error> && !std::is_same_v<std::decay_t<U>, Result>)
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the constraint excludes Result
      Result(U&& value)
      : value_(std::in_place, std::forward<U>(value)) {}
  // `error` must be an error (std::logic_error otherwise).
  Result(Error error) : error_(std::move(error)) {
    if (!error_) throw std::logic_error("a client result made from an empty error");
  }

  bool ok() const { return !error_; }
  // Empty when ok().
  const Error& error() const { return error_; }

  const T& value() const& {
    Check();
    return *value_;
  }
  T& value() & {
    Check();
    return *value_;
  }
  T&& value() && {
    Check();
    return std::move(*value_);
  }

 private:
  void Check() const {
    if (!ok())
      throw std::logic_error("a client result's value read after an error: " + error_.Text());
  }

  std::optional<T> value_;
  Error error_;
};

// The outcome of a call that yields no value: only whether it failed.
// Success is said in words, Result<void>::Success(), not by `return {}`.
template <>
class [[nodiscard]] Result<void> {
 public:
  static Result Success() { return Result(); }
  // `error` must be an error (std::logic_error otherwise).
  Result(Error error) : error_(std::move(error)) {
    if (!error_) throw std::logic_error("a client result made from an empty error");
  }

  bool ok() const { return !error_; }
  const Error& error() const { return error_; }

 private:
  Result() = default;
  Error error_;
};

}  // namespace ruvo::client
