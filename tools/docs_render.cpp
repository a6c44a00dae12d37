#include "tools/docs_render.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace tools {
namespace {

using nlohmann::json;

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string Sentence(std::string text) {
  text = Capitalised(std::move(text));
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string TypeText(const json& type) {
  if (type.is_string()) {
    const std::string name = type.get<std::string>();
    if (name == "bool") return "Boolean";
    return Capitalised(name);
  }
  if (type.is_array() && type.size() == 2) {
    return Capitalised(type[0].get<std::string>()) + " of " + TypeText(type[1]);
  }
  return "Dynamic";
}

// A type as a configuration writes a type constraint: number,
// list(string), object({domain_id = number, ...}).
std::string TypeExpression(const json& type) {
  if (type.is_string()) return type.get<std::string>();
  if (type.is_array() && type.size() == 2 && type[0] == "object") {
    std::string text = "object({";
    for (const auto& [name, attributeType] : type[1].items()) {
      if (text.back() != '{') text += ", ";
      text += name + " = " + TypeExpression(attributeType);
    }
    return text + "})";
  }
  if (type.is_array() && type.size() == 2) {
    return type[0].get<std::string>() + "(" + TypeExpression(type[1]) + ")";
  }
  return "dynamic";
}

std::string WithoutTrailingBlankLines(std::string text) {
  while (text.size() >= 2 && text.ends_with("\n\n")) text.pop_back();
  return text;
}

const framework::Attribute* FindNative(const framework::Attributes* attributes,
                                       const std::string& name) {
  if (attributes == nullptr) return nullptr;
  for (const auto& [attributeName, attribute] : *attributes) {
    if (attributeName == name) return &attribute;
  }
  return nullptr;
}

// A nested object whose own section follows the attribute lists.
struct NestedSection {
  std::string anchor;
  std::string path;
  json attributes;
  const framework::Attributes* native;
};

std::string AttributeLine(const std::string& name, const json& attribute,
                          const framework::Attribute* native, const std::string& anchorPrefix,
                          std::vector<NestedSection>& nested) {
  std::ostringstream line;
  line << "- `" << name << "` (";
  if (attribute.contains("nested_type")) {
    const json& nestedType = attribute["nested_type"];
    const std::string mode = nestedType.value("nesting_mode", "single");
    line << (mode == "single" ? "Attributes" : "Attributes " + Capitalised(mode));
  } else {
    line << TypeText(attribute["type"]);
  }
  if (attribute.value("sensitive", false)) line << ", Sensitive";
  line << ")";

  if (attribute.contains("description")) line << " " << Sentence(attribute["description"]);
  if (native != nullptr && native->defaultValue) {
    line << " " << Sentence(native->defaultValue->MarkdownDescription());
  }
  if (native != nullptr && !native->validators.empty()) {
    std::string constraints;
    for (const auto& validator : native->validators) {
      if (!constraints.empty()) constraints += "; ";
      constraints += validator->Description();
    }
    line << " Constraints: " << Sentence(constraints);
  }
  if (attribute.contains("nested_type")) {
    const std::string anchor = anchorPrefix + "--" + name;
    line << " (see [below for nested schema](#" << anchor << "))";
    nested.push_back({anchor, name, attribute["nested_type"]["attributes"],
                      native != nullptr ? &native->nested : nullptr});
  }
  return line.str();
}

// The attributes grouped as Required, Optional and Read-Only; headings are
// markdown headings at the top level and plain labels inside nested sections.
void RenderAttributes(std::ostream& out, const json& attributes,
                      const framework::Attributes* native, bool topLevel,
                      const std::string& anchorPrefix, std::vector<NestedSection>& nested) {
  struct Group {
    const char* title;
    bool (*member)(const json&);
  };
  static const Group groups[] = {
      {"Required", [](const json& a) { return a.value("required", false); }},
      {"Optional", [](const json& a) { return a.value("optional", false); }},
      {"Read-Only",
       [](const json& a) {
         return a.value("computed", false) && !a.value("optional", false) &&
                !a.value("required", false);
       }},
  };
  for (const Group& group : groups) {
    std::vector<std::string> lines;
    for (const auto& [name, attribute] : attributes.items()) {
      if (!group.member(attribute)) continue;
      lines.push_back(
          AttributeLine(name, attribute, FindNative(native, name), anchorPrefix, nested));
    }
    if (lines.empty()) continue;
    out << (topLevel ? std::string("### ") + group.title : std::string(group.title) + ":")
        << "\n\n";
    for (const auto& line : lines) out << line << "\n";
    out << "\n";
  }
}

void RenderSchema(std::ostream& out, const json& block, const framework::Schema* native) {
  out << "## Schema\n\n";
  std::vector<NestedSection> pending;
  RenderAttributes(out, block.value("attributes", json::object()),
                   native != nullptr ? &native->attributes : nullptr, true, "nestedatt", pending);
  // Sections are rendered in order of discovery, deeper ones after their parent.
  for (size_t i = 0; i < pending.size(); ++i) {
    const NestedSection section = pending[i];
    out << "<a id=\"" << section.anchor << "\"></a>\n";
    out << "### Nested Schema for `" << section.path << "`\n\n";
    std::vector<NestedSection> deeper;
    RenderAttributes(out, section.attributes, section.native, false, section.anchor, deeper);
    for (auto& d : deeper) d.path = section.path + "." + d.path;
    pending.insert(pending.end(), deeper.begin(), deeper.end());
  }
}

void RenderFrontMatter(std::ostream& out, const std::string& title,
                       const std::string& description) {
  out << "---\n";
  out << "page_title: \"" << title << "\"\n";
  out << "subcategory: \"\"\n";
  out << "description: |-\n  " << description << "\n";
  out << "---\n\n";
  out << "<!-- Generated by tools/gen-docs.sh from the provider schema; do not edit. -->\n\n";
}

void RenderCode(std::ostream& out, const char* language, const std::string& code) {
  out << "```" << language << "\n" << code;
  if (!code.empty() && code.back() != '\n') out << "\n";
  out << "```\n\n";
}

}  // namespace

std::string RenderPage(const Page& page) {
  std::ostringstream out;
  const std::string description = page.block.value("description", "");
  switch (page.kind) {
    case PageKind::Provider:
      RenderFrontMatter(out, Capitalised(page.typeName) + " Provider", description);
      out << "# " << Capitalised(page.typeName) << " Provider\n\n";
      break;
    case PageKind::Resource:
      RenderFrontMatter(out, page.typeName + " Resource - ruvo", description);
      out << "# " << page.typeName << " (Resource)\n\n";
      break;
    case PageKind::DataSource:
      RenderFrontMatter(out, page.typeName + " Data Source - ruvo", description);
      out << "# " << page.typeName << " (Data Source)\n\n";
      break;
    case PageKind::EphemeralResource:
      RenderFrontMatter(out, page.typeName + " Ephemeral Resource - ruvo", description);
      out << "# " << page.typeName << " (Ephemeral Resource)\n\n";
      break;
  }
  out << Sentence(description) << "\n\n";
  if (!page.example.empty()) {
    out << "## Example Usage\n\n";
    RenderCode(out, "terraform", page.example);
  }
  if (!page.notes.empty()) {
    out << page.notes;
    if (!page.notes.ends_with("\n")) out << "\n";
    out << "\n";
  }
  RenderSchema(out, page.block, page.native);
  if (!page.importExample.empty()) {
    out << "## Import\n\nImport is supported using the following syntax:\n\n";
    RenderCode(out, "shell", page.importExample);
    if (!page.importBlocks.empty()) {
      out << "In Terraform 1.5 and later, an `import` block takes the same IDs:\n\n";
      RenderCode(out, "terraform", page.importBlocks);
    }
    if (!page.importNotes.empty()) {
      out << page.importNotes;
      if (!page.importNotes.ends_with("\n")) out << "\n";
    }
  }
  return WithoutTrailingBlankLines(out.str());
}

std::string RenderFunctionPage(const std::string& name, const json& function,
                               const std::string& example) {
  std::ostringstream out;
  RenderFrontMatter(out, name + " function - ruvo", function.value("summary", ""));
  out << "# function: " << name << "\n\n";
  out << Sentence(function.value("description", "")) << "\n\n";
  if (!example.empty()) {
    out << "## Example Usage\n\n";
    RenderCode(out, "terraform", example);
  }
  const json parameters = function.value("parameters", json::array());
  std::string signature = name + "(";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) signature += ", ";
    signature += parameters[i].value("name", "") + " " + TypeExpression(parameters[i]["type"]);
  }
  signature += ") " + TypeExpression(function["return_type"]) + "\n";
  out << "## Signature\n\n";
  RenderCode(out, "text", signature);
  if (!parameters.empty()) {
    out << "## Arguments\n\n";
    for (size_t i = 0; i < parameters.size(); ++i) {
      out << i + 1 << ". `" << parameters[i].value("name", "") << "` ("
          << TypeText(parameters[i]["type"]) << ") "
          << Sentence(parameters[i].value("description", "")) << "\n";
    }
  }
  return WithoutTrailingBlankLines(out.str());
}

}  // namespace tools
