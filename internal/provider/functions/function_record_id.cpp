/*
 * Implements a provider function that joins two numbers into the ID of a DNS record. Run formats
 * the numbers first and then puts the text through parseDNSRecordID, the parser that
 * parse_record_id uses too, so both functions go by the same rules. The parse only decides between
 * success and error; the formatted text is what the caller gets.
 */
#include "internal/provider/functions/function_record_id.h"

#include <string>

#include "internal/provider/dns_record/record_id.h"

namespace ruvo::provider {
namespace {

class RecordIDFunction : public framework::Function {
 public:
  void Metadata(framework::Context, const framework::function::MetadataRequest&,
                framework::function::MetadataResponse& resp) override {
    resp.Name = "record_id";
  }

  void Definition(framework::Context, const framework::function::DefinitionRequest&,
                  framework::function::DefinitionResponse& resp) override {
    resp.Definition = framework::function::Definition{
        .summary = "The ID of a ruvo_dns_record.",
        .description =
            "Joins a domain ID and a record ID into the ID of a ruvo_dns_record, "
            "\"<domain_id>/<record_id>\", as terraform import and an import block's id take it. "
            "Both must be positive whole numbers.",
        .parameters = {{.name = "domain_id",
                        .type = framework::Type::Number(),
                        .description = "The ID of the record's domain (zone)."},
                       {.name = "record_id",
                        .type = framework::Type::Number(),
                        .description = "The ID of the record within its domain."}},
        .returnType = framework::Type::String()};
  }

  void Run(framework::Context, const framework::function::RunRequest& req,
           framework::function::RunResponse& resp) override {
    framework::Int64Value domainID;
    framework::Int64Value recordID;
    // Arguments are read by position, in the order in which Definition lists them.
    resp.Error = req.Arguments.Get(domainID, recordID);
    if (resp.Error) return;
    // The ID that import would be given, put through the import check, so a
    // bad number reads as it would there.
    const std::string id = formatDNSRecordID({domainID.Get(), recordID.Get()});
    framework::Diagnostics diags;
    if (!parseDNSRecordID(id, "Invalid record ID", diags)) {
      // The argument to blame is worked out here from the numbers: 0 and 5001 blames argument 0,
      // 101 and -1 blames argument 1, and 0 and -1 blames argument 0 alone.
      resp.Error =
          framework::function::NewArgumentFuncError(domainID.Get() <= 0 ? 0 : 1, diags[0].detail);
      return;
    }
    resp.Error = resp.Result.Set(framework::StringValue::Of(id));
  }
};

}  // namespace

std::unique_ptr<framework::Function> NewRecordIDFunction() {
  return std::make_unique<RecordIDFunction>();
}

}  // namespace ruvo::provider
