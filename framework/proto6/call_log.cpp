/*
 * Writes the log lines around one protocol call. The constructor looks the request up by its
 * message type in a table, keeps the entry with the operation, type name and start time, and sets
 * the thread's fields; Answered later uses these to log the diagnostics and the closing line, then
 * clears the fields. When logging is off or the request has no entry, the entry pointer stays null
 * and Answered returns at once. Both must run on the same thread, since the fields belong to it.
 */
#include "framework/proto6/call_log.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

#include "framework/log/log.h"
#include "framework/proto/tfplugin6.pb.h"

namespace framework::proto6 {

using google::protobuf::MessageLite;
using DiagnosticList = google::protobuf::RepeatedPtrField<tfplugin6::Diagnostic>;

namespace {

constexpr std::string_view kModule = "framework";

// What a call names in its type_name: the key its lines carry it under.
enum class Subject { None, Resource, DataSource, EphemeralResource, Function };

std::string_view SubjectKey(Subject subject) {
  switch (subject) {
    case Subject::Resource:
      return "tf_resource_type";
    case Subject::DataSource:
      return "tf_data_source_type";
    case Subject::EphemeralResource:
      return "tf_ephemeral_resource_type";
    case Subject::Function:
      return "tf_function_name";
    case Subject::None:
      break;
  }
  return {};
}

}  // namespace

// Messages reach the log untyped; each RPC's entry knows its types.
struct Rpc {
  std::string_view name;
  Subject subject;
  // Must have accepted the request before the functions below are called, as they cast without
  // checking.
  bool (*isRequest)(const MessageLite& request);
  std::string (*typeName)(const MessageLite& request);
  // The provider operation the call runs that reaches the service; empty
  // when it runs none.
  std::string_view (*operation)(const MessageLite& request);
  // Null when the response message has no diagnostics field.
  const DiagnosticList* (*diagnostics)(const MessageLite& response);
};

namespace {

template <typename Message>
bool IsRequest(const MessageLite& request) {
  return dynamic_cast<const typename Message::Request*>(&request) != nullptr;
}

// Picks the field at compile time by what the request message has, in this order: `type_name`,
// then `target_type_name` (a move is logged under the type it moves to), then `name` (a function
// call). A request with none of them gives an empty string.
template <typename Message>
std::string TypeNameOf(const MessageLite& request) {
  const auto& req = static_cast<const typename Message::Request&>(request);
  if constexpr (requires { req.type_name(); }) {
    return req.type_name();
  } else if constexpr (requires { req.target_type_name(); }) {
    return req.target_type_name();
  } else if constexpr (requires { req.name(); }) {
    return req.name();
  } else {
    return {};
  }
}

template <typename Message>
const DiagnosticList* DiagnosticsOf(const MessageLite& response) {
  const auto& resp = static_cast<const typename Message::Response&>(response);
  if constexpr (requires { resp.diagnostics(); }) {
    // Points into the response, so it is valid only while the response lives and is unchanged.
    return &resp.diagnostics();
  } else {
    return nullptr;
  }
}

// Msgpack takes precedence when present; its nil is the single byte 0xc0. A value with neither
// encoding counts as null too.
bool IsNull(const tfplugin6::DynamicValue& value) {
  if (!value.msgpack().empty()) return value.msgpack() == "\xc0";
  return value.json().empty() || value.json() == "null";
}

std::string_view NoOperation(const MessageLite&) { return {}; }
std::string_view ReadOperation(const MessageLite&) { return "Read"; }
std::string_view ImportOperation(const MessageLite&) { return "ImportState"; }
std::string_view OpenOperation(const MessageLite&) { return "Open"; }
std::string_view RenewOperation(const MessageLite&) { return "Renew"; }
std::string_view CloseOperation(const MessageLite&) { return "Close"; }
// Tells the operation from which states are null. A null planned state means Delete, whatever the
// prior state is; otherwise a null prior state means Create, and two non-null states mean Update.
std::string_view ApplyOperation(const MessageLite& request) {
  const auto& req = static_cast<const tfplugin6::ApplyResourceChange::Request&>(request);
  if (IsNull(req.planned_state())) return "Delete";
  return IsNull(req.prior_state()) ? "Create" : "Update";
}

// Builds all of an entry's functions from one message type, so the request check and the casts
// that rely on it cannot disagree.
template <typename Message>
constexpr Rpc Entry(std::string_view name, Subject subject,
                    std::string_view (*operation)(const MessageLite&) = NoOperation) {
  return {
      name, subject, &IsRequest<Message>, &TypeNameOf<Message>, operation, &DiagnosticsOf<Message>};
}

constexpr Rpc kRpcs[] = {
    Entry<tfplugin6::Metadata>("GetMetadata", Subject::None),
    Entry<tfplugin6::GetProviderSchema>("GetProviderSchema", Subject::None),
    Entry<tfplugin6::ValidateProviderConfig>("ValidateProviderConfig", Subject::None),
    Entry<tfplugin6::ValidateResourceConfig>("ValidateResourceConfig", Subject::Resource),
    Entry<tfplugin6::ValidateDataResourceConfig>("ValidateDataResourceConfig", Subject::DataSource),
    Entry<tfplugin6::UpgradeResourceState>("UpgradeResourceState", Subject::Resource),
    Entry<tfplugin6::ConfigureProvider>("ConfigureProvider", Subject::None),
    Entry<tfplugin6::ReadResource>("ReadResource", Subject::Resource, ReadOperation),
    Entry<tfplugin6::PlanResourceChange>("PlanResourceChange", Subject::Resource),
    Entry<tfplugin6::ApplyResourceChange>("ApplyResourceChange", Subject::Resource, ApplyOperation),
    Entry<tfplugin6::ImportResourceState>("ImportResourceState", Subject::Resource,
                                          ImportOperation),
    Entry<tfplugin6::MoveResourceState>("MoveResourceState", Subject::Resource),
    Entry<tfplugin6::ReadDataSource>("ReadDataSource", Subject::DataSource, ReadOperation),
    Entry<tfplugin6::ValidateEphemeralResourceConfig>("ValidateEphemeralResourceConfig",
                                                      Subject::EphemeralResource),
    Entry<tfplugin6::OpenEphemeralResource>("OpenEphemeralResource", Subject::EphemeralResource,
                                            OpenOperation),
    Entry<tfplugin6::RenewEphemeralResource>("RenewEphemeralResource", Subject::EphemeralResource,
                                             RenewOperation),
    Entry<tfplugin6::CloseEphemeralResource>("CloseEphemeralResource", Subject::EphemeralResource,
                                             CloseOperation),
    Entry<tfplugin6::GetFunctions>("GetFunctions", Subject::None),
    Entry<tfplugin6::CallFunction>("CallFunction", Subject::Function),
    Entry<tfplugin6::StopProvider>("StopProvider", Subject::None),
};

// Tries the entries in turn; each accepts a different request type, so their order does not affect
// the result. Null means the call is not logged.
const Rpc* FindRpc(const MessageLite& request) {
  for (const Rpc& rpc : kRpcs) {
    if (rpc.isRequest(request)) return &rpc;
  }
  return nullptr;
}

// name.sub[0]["key"], as Terraform shows an attribute path.
std::string PathText(const tfplugin6::AttributePath& path) {
  // The steps `rule`, 0 and `port` give rule[0].port: a dot goes before a name unless it comes
  // first, and brackets need none. An empty path gives empty text.
  std::string text;
  for (const auto& step : path.steps()) {
    switch (step.selector_case()) {
      case tfplugin6::AttributePath::Step::kAttributeName:
        if (!text.empty()) text += '.';
        text += step.attribute_name();
        break;
      case tfplugin6::AttributePath::Step::kElementKeyString:
        text.append("[\"").append(step.element_key_string()).append("\"]");
        break;
      case tfplugin6::AttributePath::Step::kElementKeyInt:
        text.append("[").append(std::to_string(step.element_key_int())).append("]");
        break;
      case tfplugin6::AttributePath::Step::SELECTOR_NOT_SET:
        break;
    }
  }
  return text;
}

// Unique within the plugin's lifetime; the process ID tells apart the
// plugin processes Terraform starts one after another.
std::string NextRequestID() {
  static std::atomic<uint64_t> counter{0};
  // The atomic increment gives concurrent calls different numbers. Process 4120 yields 4120-1,
  // then 4120-2.
  return std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// The opening and closing lines both take their level from here, so they appear or stay out
// together at a given log level.
log::Level LevelOf(std::string_view operation) {
  return operation.empty() ? log::Level::Trace : log::Level::Debug;
}

}  // namespace

CallLog::CallLog(const MessageLite& request) {
  // Error is the least verbose level used here, so this one check covers the diagnostics as well
  // as the call's own lines.
  if (!log::Enabled(log::Level::Error)) return;
  rpc_ = FindRpc(request);
  if (rpc_ == nullptr) return;
  start_ = std::chrono::steady_clock::now();
  operation_ = rpc_->operation(request);
  // Copied into the object because Answered needs the name and is given only the response.
  typeName_ = rpc_->typeName(request);
  // At Warn or Error the thread's fields are not set, but the entry, operation and type name
  // already are, which is what Answered needs to log diagnostics.
  if (!log::Enabled(log::Level::Debug)) return;
  log::ThreadFields context = {{"tf_rpc", std::string(rpc_->name)}, {"tf_req_id", NextRequestID()}};
  if (rpc_->subject != Subject::None) context.emplace_back(SubjectKey(rpc_->subject), typeName_);
  log::SetThreadFields(std::move(context));
  // At Debug, a PlanResourceChange gets this far and sets the fields but writes no line, since
  // without an operation its level is Trace.
  if (log::Enabled(LevelOf(operation_))) {
    log::Write(LevelOf(operation_), kModule, Describe("Calling", "Received"),
               {{"tf_operation", operation_}});
  }
}

void CallLog::Answered(const MessageLite& response) {
  if (rpc_ == nullptr) return;
  int errors = 0;
  int warnings = 0;
  if (const DiagnosticList* diagnostics = rpc_->diagnostics(response)) {
    for (const tfplugin6::Diagnostic& d : *diagnostics) {
      // Any severity other than WARNING is counted and logged as an error, an unset one included.
      const bool warning = d.severity() == tfplugin6::Diagnostic::WARNING;
      (warning ? warnings : errors) += 1;
      const log::Level level = warning ? log::Level::Warn : log::Level::Error;
      // Skipped after counting, so the totals in the closing line include diagnostics that were
      // not written.
      if (!log::Enabled(level)) continue;
      // Names the RPC and type itself, because the thread's fields are missing when the level is
      // above Debug.
      log::Write(
          level, kModule,
          warning ? "Response contains warning diagnostic" : "Response contains error diagnostic",
          {{"tf_rpc", rpc_->name},
           {SubjectKey(rpc_->subject), typeName_},
           {"diagnostic_summary", d.summary()},
           {"diagnostic_detail", d.detail()},
           {"diagnostic_attribute", PathText(d.attribute())}});
    }
  }
  const log::Level level = LevelOf(operation_);
  if (log::Enabled(level)) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    log::Write(level, kModule, Describe("Called", "Served"),
               {{"tf_operation", operation_},
                {"duration_ms", ms},
                {"errors", errors},
                {"warnings", warnings}});
  }
  // Comes after the last line so that line still carries the fields. Worker threads are reused,
  // and fields left behind would mark later lines with this call's request ID.
  log::ClearThreadFields();
}

// "Calling Create of ruvo_dns_record" for a provider operation, else
// "Received PlanResourceChange".
std::string CallLog::Describe(std::string_view operationVerb, std::string_view callVerb) const {
  // The table gives an operation only to entries with a subject, so the second form has a type to
  // name.
  if (operation_.empty()) return std::string(callVerb) + " " + std::string(rpc_->name);
  return std::string(operationVerb) + " " + std::string(operation_) + " of " + typeName_;
}

}  // namespace framework::proto6
