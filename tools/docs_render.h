// Renders one documentation page in the Terraform Registry's layout from
// Terraform's view of a schema (the JSON of `terraform providers schema
// -json`) and the provider's own schema, which adds defaults and validators.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "framework/schema/schema.h"

namespace tools {

enum class PageKind { Provider, Resource, DataSource, EphemeralResource };

struct Page {
  PageKind kind = PageKind::Provider;
  std::string typeName;                       // "ruvo" for the provider page
  nlohmann::json block;                       // the schema's "block" from Terraform
  const framework::Schema* native = nullptr;  // may be null
  std::string example;                        // HCL, may be empty
  std::string importExample;                  // shell, may be empty
  std::string notes;                          // markdown shown after the example, may be empty
  std::string importBlocks;  // HCL import blocks shown after importExample, may be empty
  std::string importNotes;   // markdown that ends the Import section, may be empty
};

// The page's markdown, front matter included.
std::string RenderPage(const Page& page);

// The page of one provider function, from Terraform's view of it (an entry
// of "functions" in `terraform providers schema -json`) and its example.
std::string RenderFunctionPage(const std::string& name, const nlohmann::json& function,
                               const std::string& example);

}  // namespace tools
