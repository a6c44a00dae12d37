/*
 * Builds error values as chains of immutable nodes and searches them. An Error is a shared pointer
 * to a const Node, so copies share one node, and a null pointer means no error. Marking therefore
 * copies the node with one more flag set and leaves other holders untouched. Wrapping starts a new
 * node with no flags, which is why the searches walk the causes.
 */
#include "internal/ruvoclient/error.h"

#include <optional>

namespace ruvo::client {

struct Error::Node {
  std::string text;
  Error cause;
  std::optional<APIError> api;
  bool outcomeUnknown = false;
  bool transient = false;
  bool withoutRecord = false;
};

std::string APIError::Text() const {
  return "ruvo API error " + std::to_string(StatusCode) + " (" + Type + "): " + Message;
}

Error Error::New(std::string text) {
  return Error(std::make_shared<const Node>(Node{std::move(text), Error(), std::nullopt}));
}

Error Error::FromAPI(APIError api) {
  // Taken before api is moved into the node, which would leave its strings unspecified.
  std::string text = api.Text();
  return Error(std::make_shared<const Node>(Node{std::move(text), Error(), std::move(api)}));
}

Error Error::Wrap(std::string prefix, Error cause) {
  std::string text = std::move(prefix) + cause.Text();
  return Error(std::make_shared<const Node>(Node{std::move(text), std::move(cause), std::nullopt}));
}

Error Error::OutcomeUnknown(Error err) {
  // An empty error stays empty; there is no node to copy.
  if (!err) return err;
  Node marked = *err.node_;
  marked.outcomeUnknown = true;
  return Error(std::make_shared<const Node>(std::move(marked)));
}

Error Error::Transient(Error err) {
  if (!err) return err;
  Node marked = *err.node_;
  // Marks add up: a copy already marked OutcomeUnknown keeps that flag.
  marked.transient = true;
  return Error(std::make_shared<const Node>(std::move(marked)));
}

Error Error::WithoutRecord(Error err) {
  if (!err) return err;
  Node marked = *err.node_;
  marked.withoutRecord = true;
  return Error(std::make_shared<const Node>(std::move(marked)));
}

const std::string& Error::Text() const {
  static const std::string kNoError;
  return node_ ? node_->text : kNoError;
}

Error Error::Cause() const { return node_ ? node_->cause : Error(); }

const APIError* Error::AsAPIError() const { return node_ && node_->api ? &*node_->api : nullptr; }

// The pointer leads into a node that err's chain keeps alive, so it must not outlive err.
const APIError* FindAPIError(const Error& err) {
  for (Error e = err; e; e = e.Cause()) {
    if (const APIError* api = e.AsAPIError()) return api;
  }
  return nullptr;
}

bool IsOutcomeUnknown(const Error& err) {
  for (Error e = err; e; e = e.Cause()) {
    if (e.node_->outcomeUnknown) return true;
  }
  return false;
}

bool IsTransient(const Error& err) {
  for (Error e = err; e; e = e.Cause()) {
    if (e.node_->transient) return true;
  }
  return false;
}

bool IsWithoutRecord(const Error& err) {
  for (Error e = err; e; e = e.Cause()) {
    if (e.node_->withoutRecord) return true;
  }
  return false;
}

}  // namespace ruvo::client
