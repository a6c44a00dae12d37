/*
 * Implements a provider function that splits one ID string into an object of two numbers.
 * Definition declares the parameter and the object's type; Run fetches the argument, hands it to
 * parseDNSRecordID and returns the parts through RecordIDPartsModel. The object's names and types
 * stand both in that model and in the definition, and the two have to agree. The classes are local
 * to this file and reached through the factory at its end.
 */
#include "internal/provider/functions/function_parse_record_id.h"

#include <optional>
#include <tuple>

#include "framework/values/model.h"
#include "framework/values/typed.h"
#include "internal/provider/dns_record/record_id.h"

namespace ruvo::provider {
namespace {

// The function's result, {domain_id, record_id}.
struct RecordIDPartsModel {
  framework::Int64Value DomainID;
  framework::Int64Value RecordID;

  static constexpr auto kFields =
      std::make_tuple(framework::Bind("domain_id", &RecordIDPartsModel::DomainID),
                      framework::Bind("record_id", &RecordIDPartsModel::RecordID));
};

class ParseRecordIDFunction : public framework::Function {
 public:
  void Metadata(framework::Context, const framework::function::MetadataRequest&,
                framework::function::MetadataResponse& resp) override {
    resp.Name = "parse_record_id";
  }

  void Definition(framework::Context, const framework::function::DefinitionRequest&,
                  framework::function::DefinitionResponse& resp) override {
    resp.Definition = framework::function::Definition{
        .summary = "The domain ID and record ID of a ruvo_dns_record's ID.",
        .description =
            "Splits the ID of a ruvo_dns_record, \"<domain_id>/<record_id>\", into an object "
            "with the numbers domain_id and record_id. It accepts what terraform import accepts: "
            "blanks around the ID, leading zeros and a plus sign.",
        .parameters = {{.name = "id",
                        .type = framework::Type::String(),
                        .description = "The record's ID, such as \"101/5001\"."}},
        .returnType = framework::Type::Object(
            {{"domain_id", framework::Type::Number()}, {"record_id", framework::Type::Number()}})};
  }

  void Run(framework::Context, const framework::function::RunRequest& req,
           framework::function::RunResponse& resp) override {
    framework::StringValue id;
    resp.Error = req.Arguments.Get(id);
    if (resp.Error) return;
    framework::Diagnostics diags;
    // For "101/5001" this yields domainID 101 and recordID 5001.
    const std::optional<DNSRecordID> parsed =
        parseDNSRecordID(id.Get(), "Invalid record ID", diags);
    if (!parsed) {
      // A function reports a bad argument through its error and not through diagnostics, so the
      // first diagnostic's detail is passed on and its summary dropped. This relies on a failed
      // parse having added at least one diagnostic. The 0 is the position of id, the only
      // parameter.
      resp.Error = framework::function::NewArgumentFuncError(0, diags[0].detail);
      return;
    }
    resp.Error = resp.Result.Set(RecordIDPartsModel{framework::Int64Value::Of(parsed->domainID),
                                                    framework::Int64Value::Of(parsed->recordID)});
  }
};

}  // namespace

std::unique_ptr<framework::Function> NewParseRecordIDFunction() {
  return std::make_unique<ParseRecordIDFunction>();
}

}  // namespace ruvo::provider
