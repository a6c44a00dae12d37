// The function provider::ruvo::record_id(domain_id, record_id): the ID of a
// ruvo_dns_record ("101/5001") from its two numbers, as an import block's
// id takes it.
#pragma once

#include <memory>

#include "framework/function.h"

namespace ruvo::provider {

class recordIDFunction : public framework::Function {
 public:
  void Metadata(framework::Context ctx, const framework::function::MetadataRequest& req,
                framework::function::MetadataResponse& resp) override;
  void Definition(framework::Context ctx, const framework::function::DefinitionRequest& req,
                  framework::function::DefinitionResponse& resp) override;
  void Run(framework::Context ctx, const framework::function::RunRequest& req,
           framework::function::RunResponse& resp) override;
};

std::unique_ptr<framework::Function> NewRecordIDFunction();

}  // namespace ruvo::provider
