// The function provider::ruvo::parse_record_id(id): the domain ID and the
// record ID of a ruvo_dns_record's ID, as numbers. It takes what terraform
// import takes and refuses the rest with import's words.
#pragma once

#include <memory>
#include <tuple>

#include "framework/function.h"
#include "framework/values/model.h"
#include "framework/values/typed.h"

namespace ruvo::provider {

// The function's result, {domain_id, record_id}.
struct recordIDPartsModel {
  framework::Int64Value DomainID;
  framework::Int64Value RecordID;

  static constexpr auto kFields =
      std::make_tuple(framework::Bind("domain_id", &recordIDPartsModel::DomainID),
                      framework::Bind("record_id", &recordIDPartsModel::RecordID));
};

class parseRecordIDFunction : public framework::Function {
 public:
  void Metadata(framework::Context ctx, const framework::function::MetadataRequest& req,
                framework::function::MetadataResponse& resp) override;
  void Definition(framework::Context ctx, const framework::function::DefinitionRequest& req,
                  framework::function::DefinitionResponse& resp) override;
  void Run(framework::Context ctx, const framework::function::RunRequest& req,
           framework::function::RunResponse& resp) override;
};

std::unique_ptr<framework::Function> NewParseRecordIDFunction();

}  // namespace ruvo::provider
