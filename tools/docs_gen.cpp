// docs_gen SCHEMA_JSON EXAMPLES_DIR OUT_DIR
//
// Writes the provider's registry documentation (index.md, resources/,
// data-sources/, ephemeral-resources/, functions/, guides/) into OUT_DIR
// from the output of `terraform providers schema -json` and the examples
// laid out as the registry expects them. Run through tools/gen-docs.sh,
// which produces the schema JSON from the built provider.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "tools/docs_guide.h"
#include "tools/docs_render.h"
#include "tools/provider_schemas.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Must match the key under "provider_schemas" exactly, otherwise main stops before writing
// anything.
constexpr const char* kProviderAddress = "registry.terraform.io/ruvo/ruvo";
constexpr const char* kTypePrefix = "ruvo_";

// Nothing means the file could not be opened; an empty file gives an empty string. Callers that
// must tell the two apart use this instead of ReadFileOrEmpty.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// For optional inputs: a missing example or notes file reads the same as an empty one.
std::string ReadFileOrEmpty(const fs::path& path) { return ReadFile(path).value_or(""); }

// Every guide under EXAMPLES_DIR/guides, as OUT_DIR/guides/<name>.md.
bool WriteGuides(const fs::path& examples, const fs::path& out) {
  const fs::path guides = examples / "guides";
  // Guides are optional, so a missing directory counts as success.
  if (!fs::is_directory(guides)) return true;
  bool ok = true;
  for (const auto& entry : fs::directory_iterator(guides)) {
    const fs::path& dir = entry.path();
    // A missing guide.md reads as empty text, which has no heading and so yields no page. Examples
    // go through ReadFile, so a missing one reaches RenderGuide as nothing instead of as an empty
    // code block.
    const std::optional<std::string> page =
        tools::RenderGuide(ReadFileOrEmpty(dir / "guide.md"),
                           [&](const std::string& file) { return ReadFile(dir / file); });
    if (!page) {
      std::fprintf(stderr,
                   "docs_gen: %s has no guide.md with a title, or names a missing example\n",
                   dir.c_str());
      // Records the failure but carries on, so one run reports every broken guide and still writes
      // the others.
      ok = false;
      continue;
    }
    // Runs only once a guide has rendered, and does nothing if the directory already exists.
    fs::create_directories(out / "guides");
    std::ofstream(out / "guides" / (dir.filename().string() + ".md")) << *page;
  }
  return ok;
}

bool WriteText(const fs::path& path, const std::string& text) {
  // Pages land in subdirectories such as resources/ that may not exist yet, and opening an
  // ofstream does not create them.
  fs::create_directories(path.parent_path());
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

bool WritePage(const fs::path& path, const tools::Page& page) {
  return WriteText(path, tools::RenderPage(page));
}

// The pointer refers into the map, so it is valid only while that map lives unchanged. It is null
// when no schema has the name.
const framework::Schema* Lookup(const std::map<std::string, framework::Schema>& schemas,
                                const std::string& name) {
  auto it = schemas.find(name);
  return it == schemas.end() ? nullptr : &it->second;
}

// Drops the five-character prefix for page file names; a name without it is returned whole.
std::string ShortName(const std::string& typeName) {
  return typeName.starts_with(kTypePrefix) ? typeName.substr(std::string(kTypePrefix).size())
                                           : typeName;
}

}  // namespace

int main(int argc, char** argv) {
  // Three arguments plus the program name. Bad usage exits with 2, later failures with 1.
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SCHEMA_JSON EXAMPLES_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  // With exceptions turned off, bad JSON gives a discarded value instead of throwing. An
  // unreadable file becomes empty text, which fails to parse too, so both end in the message
  // below.
  const json all = json::parse(ReadFileOrEmpty(argv[1]), nullptr, false);
  if (all.is_discarded() || !all.contains("provider_schemas") ||
      !all["provider_schemas"].contains(kProviderAddress)) {
    std::fprintf(stderr, "%s: no schema for %s in %s\n", argv[0], kProviderAddress, argv[1]);
    return 1;
  }
  // The contains checks above must come first: on a const json, operator[] cannot insert a missing
  // key and requires it to exist.
  const json& terraform = all["provider_schemas"][kProviderAddress];
  const fs::path examples = argv[2];
  const fs::path out = argv[3];
  // Outlives the loops below, whose pages hold pointers into it.
  const tools::ProviderSchemas native = tools::LoadProviderSchemas();

  // The braces fill the page by position; the empty string keeps the slot where resources pass
  // import.sh.
  bool ok = WritePage(out / "index.md",
                      {tools::PageKind::Provider, "ruvo", terraform["provider"]["block"],
                       &native.provider, ReadFileOrEmpty(examples / "provider" / "provider.tf"), "",
                       ReadFileOrEmpty(examples / "provider" / "notes.md")});
  // A provider without this kind of schema gets an empty object, so the matching loop simply runs
  // zero times. The other kinds below work the same way.
  const json resources = terraform.value("resource_schemas", json::object());
  const json dataSources = terraform.value("data_source_schemas", json::object());
  for (const auto& [name, schema] : resources.items()) {
    const fs::path dir = examples / "resources" / name;
    // The &= does not short-circuit, so the remaining pages are still written after one fails. The
    // page file uses the short name, while the example directory and the schema lookup use the
    // full one.
    ok &= WritePage(out / "resources" / (ShortName(name) + ".md"),
                    {tools::PageKind::Resource, name, schema["block"],
                     Lookup(native.resources, name), ReadFileOrEmpty(dir / "resource.tf"),
                     ReadFileOrEmpty(dir / "import.sh"), ReadFileOrEmpty(dir / "notes.md"),
                     ReadFileOrEmpty(dir / "import.tf"), ReadFileOrEmpty(dir / "import.md")});
  }
  for (const auto& [name, schema] : dataSources.items()) {
    const fs::path dir = examples / "data-sources" / name;
    ok &= WritePage(
        out / "data-sources" / (ShortName(name) + ".md"),
        {tools::PageKind::DataSource, name, schema["block"], Lookup(native.dataSources, name),
         ReadFileOrEmpty(dir / "data-source.tf"), "", ReadFileOrEmpty(dir / "notes.md")});
  }
  const json ephemeralResources = terraform.value("ephemeral_resource_schemas", json::object());
  for (const auto& [name, schema] : ephemeralResources.items()) {
    const fs::path dir = examples / "ephemeral-resources" / name;
    ok &= WritePage(
        out / "ephemeral-resources" / (ShortName(name) + ".md"),
        {tools::PageKind::EphemeralResource, name, schema["block"],
         Lookup(native.ephemeralResources, name), ReadFileOrEmpty(dir / "ephemeral-resource.tf"),
         "", ReadFileOrEmpty(dir / "notes.md")});
  }
  // Function names are used as they are, without ShortName, and take no native schema.
  const json functions = terraform.value("functions", json::object());
  for (const auto& [name, function] : functions.items()) {
    ok &= WriteText(
        out / "functions" / (name + ".md"),
        tools::RenderFunctionPage(name, function,
                                  ReadFileOrEmpty(examples / "functions" / name / "function.tf")));
  }
  ok &= WriteGuides(examples, out);
  // Reached after every kind of page has been attempted, so a failure can leave the pages that did
  // succeed in the output directory.
  if (!ok) {
    std::fprintf(stderr, "%s: failed to write into %s\n", argv[0], out.c_str());
    return 1;
  }
  return 0;
}
