// The serving thread as Serve runs it, in process: a plan whose ModifyPlan
// blocks holds up every other call, and the watch reports it, once.
#include "framework/plugin/serving_thread.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/plugin/serve_provider.h"
#include "framework/plugin/served_service.h"
#include "framework/plugin/worker_pool.h"
#include "framework/proto/tfplugin6.grpc.pb.h"
#include "framework/values/codec.h"
#include "tests/unit/framework/scripted_provider.h"
#include "tests/unit/plugin/temp_dir.h"

namespace framework::plugin::testing {
namespace {

using namespace std::chrono_literals;
using framework_test::Script;
using framework_test::ThingType;
using framework_test::Value;

// The watch's limit and the unit for the test's waits: 3 * kBound is 300 ms, long enough for a
// wrong second report to show up.
constexpr std::chrono::milliseconds kBound = 100ms;

// What the watch reported, as the test thread waits for it.
class Reports {
 public:
  // The callback holds a pointer to this object, so the object must outlive the watch it is given
  // to. The call's name is copied because a string_view does not own its text.
  ServingThreadWatch::Report Sink() {
    return [this](std::string_view call, std::chrono::milliseconds held) {
      std::lock_guard lock(mutex_);
      reports_.emplace_back(std::string(call), held);
      arrived_.notify_all();
    };
  }
  // The predicate looks at the list itself, so a report that came before the wait counts too.
  // Returns false when the time runs out.
  bool AwaitOne(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [this] { return !reports_.empty(); });
  }
  // Returns a copy and leaves the list as it is, so reading never races with a late report.
  std::vector<std::pair<std::string, std::chrono::milliseconds>> Taken() {
    std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<std::string, std::chrono::milliseconds>> reports_;
};

// The provider service on a Unix socket, its calls served by a thread of
// the test's that runs the serving loop with a watch.
class InProcessPlugin {
 public:
  // The service and the completion queue must be added before BuildAndStart, as gRPC requires. The
  // first calls are awaited before the serving thread starts, so the loop has something to wait
  // for.
  InProcessPlugin(const ProviderFactory& provider, ServingThreadWatch::Report report)
      : service_(ServedProvider(provider)), watch_(kBound, std::move(report)) {
    grpc::ServerBuilder builder;
    builder.AddListeningPort(Address(), grpc::InsecureServerCredentials());
    service_->Register(builder);
    queue_ = builder.AddCompletionQueue();
    server_ = builder.BuildAndStart();
    // Without a server no thread is started; the destructor makes the same check and so never
    // joins a thread that does not exist.
    if (!server_) return;
    service_->AwaitCalls({queue_.get(), &workers_});
    serving_ = std::thread([this] { ServeCalls(*queue_, shutdownRequested_, &watch_); });
  }
  // gRPC wants the server shut down before its completion queue. The immediate deadline cancels
  // calls still in progress, and closing the queue lets the loop drain it and end, so that join
  // returns.
  ~InProcessPlugin() {
    if (!server_) return;
    server_->Shutdown(std::chrono::system_clock::now());
    queue_->Shutdown();
    serving_.join();
  }

  bool started() const { return server_ != nullptr; }
  std::unique_ptr<tfplugin6::Provider::Stub> Stub() {
    return tfplugin6::Provider::NewStub(
        grpc::CreateChannel(Address(), grpc::InsecureChannelCredentials()));
  }

 private:
  std::string Address() const { return "unix:" + dir_.path() + "/plugin.sock"; }

  // Members are destroyed in reverse order, so the directory holding the socket goes last, after
  // the server.
  TempDir dir_;
  std::unique_ptr<ServedService> service_;
  WorkerPool workers_;
  ServingThreadWatch watch_;
  std::unique_ptr<grpc::ServerCompletionQueue> queue_;
  std::unique_ptr<grpc::Server> server_;
  // Stays false: the loop here ends through the closed queue, not through this flag.
  const bool shutdownRequested_ = false;
  std::thread serving_;
};

std::unique_ptr<grpc::ClientContext> Within(std::chrono::milliseconds timeout) {
  auto context = std::make_unique<grpc::ClientContext>();
  context->set_deadline(std::chrono::system_clock::now() + timeout);
  return context;
}

tfplugin6::DynamicValue Dynamic(const Value& value) {
  tfplugin6::DynamicValue dynamic;
  dynamic.set_msgpack(EncodeMsgpack(value));
  return dynamic;
}

TEST(ServingThread, ABlockedModifyPlanHoldsUpOtherCallsAndIsReportedOnce) {
  auto script = std::make_shared<Script>();
  // The test holds the one promise, while the script keeps a copy of the shared future, on which
  // ModifyPlan blocks until the release.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  script->modifyPlan = [released](const auto&, auto&) { released.wait(); };
  Reports reports;
  // Declared after the reports it writes to, and so destroyed before them.
  InProcessPlugin plugin(framework_test::ScriptedProviderFactory(script), reports.Sink());
  ASSERT_TRUE(plugin.started());
  auto stub = plugin.Stub();

  const Value config = framework_test::Thing({{"hostname", Value::String("a.example.com")}});
  // A null prior state with a proposed new one is how Terraform plans the creation of a resource.
  tfplugin6::PlanResourceChange::Request plan;
  plan.set_type_name("test_thing");
  *plan.mutable_prior_state() = Dynamic(Value::Null(ThingType()));
  *plan.mutable_proposed_new_state() = Dynamic(config);
  *plan.mutable_config() = Dynamic(config);
  // The synchronous call would block the test, so it runs on a thread of its own. Its 10 s outlast
  // the waits before the release, at most 5 s and twice 300 ms.
  auto planned = std::async(std::launch::async, [&] {
    tfplugin6::PlanResourceChange::Response response;
    const grpc::Status status = stub->PlanResourceChange(Within(10s).get(), plan, &response);
    return std::make_pair(status, response);
  });

  EXPECT_TRUE(reports.AwaitOne(5s)) << "a plan blocked for seconds went unreported";
  tfplugin6::GetProviderSchema::Response schema;
  // The plan still holds the one serving thread, so this call must run into its 300 ms deadline.
  EXPECT_EQ(stub->GetProviderSchema(Within(3 * kBound).get(), {}, &schema).error_code(),
            grpc::StatusCode::DEADLINE_EXCEEDED)
      << "another call was answered while the serving thread was held";
  // Keeps the plan blocked for several more bounds, time in which a watch that repeats itself
  // would report again.
  std::this_thread::sleep_for(3 * kBound);
  release.set_value();

  const auto [status, response] = planned.get();
  EXPECT_TRUE(status.ok()) << status.error_message();
  EXPECT_EQ(response.diagnostics_size(), 0);
  // The same call that timed out above now succeeds, so the thread is free again.
  EXPECT_TRUE(stub->GetProviderSchema(Within(5s).get(), {}, &schema).ok());
  // Leaves time for a mistaken report on the short call before the list is read.
  std::this_thread::sleep_for(3 * kBound);

  const auto taken = reports.Taken();
  ASSERT_EQ(taken.size(), 1u) << "one report per held call, none for calls within the bound";
  EXPECT_EQ(taken[0].first, "PlanResourceChange");
  EXPECT_GT(taken[0].second, kBound);
}

}  // namespace
}  // namespace framework::plugin::testing
