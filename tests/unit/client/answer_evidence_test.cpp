// A success answer counts only when it carries what was asked for: every
// malformed answer shape, for every operation that reads a record or a
// domain from its answer, is an error of its own and never a zero-valued
// record or an empty list.
#include <gtest/gtest.h>

#include <mutex>

#include "internal/ruvoclient/client.h"
#include "tests/unit/client/local_server.h"

namespace ruvo::client {
namespace {

using testing::LocalServer;

// Answers every request with the body (and status) set last.
class Answering {
 public:
  Answering()
      : server_([this](const httplib::Request&, httplib::Response& res) {
          std::lock_guard lock(mu_);
          res.status = status_;
          if (!body_.empty()) res.set_content(body_, "application/json");
        }),
        client_(
            Client::New("k", {WithBaseURL(server_.url()), WithRetryBudget({.maxRetries = 0})})) {}

  void Answer(std::string body, int status = 200) {
    std::lock_guard lock(mu_);
    body_ = std::move(body);
    status_ = status;
  }
  const Client& client() const { return *client_; }

 private:
  std::mutex mu_;
  int status_ = 200;
  std::string body_;
  LocalServer server_;
  std::shared_ptr<const Client> client_;
};

// The record every single-record operation below asks for or writes.
constexpr const char* kRecord =
    R"({"statusCode":200,"id":5,"domainId":1,"nodeName":"www","hostname":"www.zone.test","recordType":"TXT","content":"v"})";
const DNSRecordRequest kWritten{.NodeName = "www", .RecordType = "txt", .Content = "v"};

// One call of an operation: its error, and whether its value is empty.
struct Call {
  Error err;
  bool valueEmpty;
};
template <typename T>
Call call(Result<T> got) {
  if constexpr (std::is_same_v<T, DNSRecord> || std::is_same_v<T, Domain>) {
    return {got.error(), !got.ok() || got.value().ID == 0};
  } else {
    return {got.error(), !got.ok() || got.value().empty()};
  }
}

struct Operation {
  std::string request;  // as the error names it
  std::function<Call(const Client&)> run;
  bool outcomeUnknown = false;  // a create may have made what it does not show
};

const std::vector<Operation> kRecordOperations = {
    {"GET /dns/1/record/5", [](const Client& c) { return call(c.GetDNSRecord({}, 1, 5)); }},
    {"POST /dns/1/record", [](const Client& c) { return call(c.CreateDNSRecord({}, 1, kWritten)); },
     true},
    {"POST /dns/1/record/5",
     [](const Client& c) { return call(c.UpdateDNSRecord({}, 1, 5, kWritten)); }},
};

void expectWithoutRecord(const Operation& op, const Call& got, const std::string& body,
                         const std::string& what = "") {
  const std::string label = op.request + " answered " + (body.empty() ? "<empty>" : body);
  ASSERT_TRUE(got.err) << label;
  const std::string prefix = "Ruvo answered " + op.request + " without the ";
  EXPECT_EQ(got.err.Text().substr(0, prefix.size()), prefix) << label << ": " << got.err.Text();
  if (!what.empty()) {
    EXPECT_NE(got.err.Text().find(what), std::string::npos) << got.err.Text();
  }
  EXPECT_TRUE(IsWithoutRecord(got.err)) << label;
  EXPECT_EQ(FindAPIError(got.err), nullptr) << label;
  EXPECT_EQ(IsOutcomeUnknown(got.err), op.outcomeUnknown) << label;
  EXPECT_TRUE(got.valueEmpty) << label;
}

TEST(AnswerEvidence, ARecordAnswerWithoutTheRecordIsAnError) {
  struct Shape {
    std::string body;
    std::string what;  // named in the error
    int status = 200;
  };
  const Shape shapes[] = {
      {"", "an empty body"},
      {" \n", "an empty body"},
      {"", "an empty body", 204},
      {"null", "JSON null"},
      {"{}", "an empty object"},
      {R"({"statusCode":200})", R"(an object of "statusCode")"},
      {R"({"statusCode":200,"message":"Record updated."})",
       R"(an object of "statusCode", "message")"},
      {R"({"statusCode":201,"a":1,"b":2,"c":3,"d":4,"e":5,"f":6})", "and 2 more"},
      {R"({"id":0,"domainId":1,"nodeName":"www","recordType":"TXT"})", "without an ID (ID 0"},
      {R"({"id":-5,"domainId":1,"nodeName":"www","recordType":"TXT"})", "without an ID (ID -5"},
      {R"({"id":5,"domainId":2,"nodeName":"www","recordType":"TXT"})", "of another domain than 1"},
      {R"({"id":5,"nodeName":"www","recordType":"TXT"})", "record 0/5"},
      {R"({"id":5001,"domainId":1,"nodeName":"other","hostname":"other.zone.test","recordType":"TXT"})",
       "record 1/5001"},
      {R"({"id":5,"domainId":1})", "without a record type, node name or hostname"},
      {R"({"id":5,"domainId":1,"nodeName":"www"})", "without a record type"},
      {R"({"id":5,"domainId":1,"recordType":"TXT","nodeName":" "})",
       "without a node name or hostname"},
  };
  Answering service;
  for (const Operation& op : kRecordOperations) {
    for (const Shape& shape : shapes) {
      service.Answer(shape.body, shape.status);
      expectWithoutRecord(op, op.run(service.client()), shape.body, shape.what);
    }
    service.Answer(kRecord);
    const Call good = op.run(service.client());
    EXPECT_FALSE(good.err) << op.request << ": " << good.err.Text();
  }
}

// A write's answer also carries what was written; a read knows only the ID.
TEST(AnswerEvidence, AWriteAnswerCarriesTheTypeAndNodeNameWritten) {
  Answering service;
  const std::string otherType =
      R"({"id":5,"domainId":1,"nodeName":"www","recordType":"A","content":"192.0.2.1"})";
  const std::string byHostname =
      R"({"id":5,"domainId":1,"hostname":"WWW.zone.test","recordType":"TXT"})";
  const std::string otherHost =
      R"({"id":5,"domainId":1,"hostname":"www2.zone.test","recordType":"TXT"})";
  for (const Operation& op : kRecordOperations) {
    const bool write = op.request.starts_with("POST");
    for (const std::string& body : {otherType, otherHost}) {
      service.Answer(body);
      const Call got = op.run(service.client());
      if (write) {
        expectWithoutRecord(op, got, body, "not the one written (type \"TXT\", node name \"www\")");
      } else {
        EXPECT_FALSE(got.err) << got.err.Text();
      }
    }
    service.Answer(byHostname);
    EXPECT_FALSE(op.run(service.client()).err) << op.request << ": the hostname names the node";
  }
}

TEST(AnswerEvidence, AListWithoutItsRecordsOrWithAnEntryThatIsNoRecordIsAnError) {
  const Operation list{"GET /dns/1/record",
                       [](const Client& c) { return call(c.ListDNSRecords({}, 1)); }};
  const std::string good = R"({"id":5,"domainId":1,"nodeName":"www","recordType":"TXT"})";
  const std::pair<std::string, std::string> shapes[] = {
      {"", "without the record list: an empty body"},
      {"{}", "without the record list: an empty object"},
      {"null", "without the record list: JSON null"},
      {R"({"statusCode":200,"dnsRecords":null})",
       R"(without the record list: an object of "statusCode", "dnsRecords")"},
      {R"({"dnsRecords":[{}]})", "without the record at entry 0: an entry of no record member"},
      {R"({"dnsRecords":[)" + good + R"(,{"id":6,"domainId":1}]})",
       "without the record at entry 1: record 1/6 without a record type, node name or hostname"},
      {R"({"dnsRecords":[)" + good + R"(,{"id":0,"domainId":1,"nodeName":"a","recordType":"A"}]})",
       "entry 1: a record without an ID"},
      {R"({"dnsRecords":[{"id":7,"domainId":3,"nodeName":"a","recordType":"A"}]})",
       "of another domain"},
  };
  Answering service;
  for (const auto& [body, what] : shapes) {
    service.Answer(body);
    expectWithoutRecord(list, list.run(service.client()), body, what);
  }
  service.Answer(R"({"statusCode":200,"dnsRecords":[]})");
  EXPECT_FALSE(list.run(service.client()).err) << "a zone may be empty";
  service.Answer(R"({"dnsRecords":[)" + good + "]}");
  Result<std::vector<DNSRecord>> got = service.client().ListDNSRecords({}, 1);
  ASSERT_FALSE(got.error()) << got.error().Text();
  EXPECT_EQ(got.value().size(), 1u);
}

TEST(AnswerEvidence, ADomainAnswerWithoutTheDomainIsAnError) {
  const Operation get{"GET /dns/1", [](const Client& c) { return call(c.GetDomainByID({}, 1)); }};
  const Operation list{"GET /dns", [](const Client& c) { return call(c.ListDomains({})); }};
  const std::tuple<const Operation*, std::string, std::string> cases[] = {
      {&get, "", "without the domain: an empty body"},
      {&get, "{}", "without the domain: an empty object"},
      {&get, R"({"statusCode":200})", R"(an object of "statusCode")"},
      {&get, R"({"id":2,"name":"other.example"})", "another domain, 2 (\"other.example\")"},
      {&get, R"({"id":1})", "domain 1 without a name"},
      {&list, "", "without the domain list: an empty body"},
      {&list, R"({"statusCode":200})", "without the domain list"},
      {&list, R"({"domains":[{"id":1,"name":"zone.test"},{"id":2}]})",
       "without the domain at entry 1: ID 2, name \"\""},
      {&list, R"({"domains":[{"name":"zone.test"}]})", "entry 0: ID 0"},
  };
  Answering service;
  for (const auto& [op, body, what] : cases) {
    service.Answer(body);
    expectWithoutRecord(*op, op->run(service.client()), body, what);
  }
  service.Answer(R"({"id":1,"name":"zone.test","domains":[]})");
  EXPECT_FALSE(get.run(service.client()).err);
  EXPECT_FALSE(list.run(service.client()).err) << "an account may hold no domain";
}

}  // namespace
}  // namespace ruvo::client
