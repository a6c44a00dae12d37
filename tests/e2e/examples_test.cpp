// The shipped examples: each is valid Terraform for this provider, and the
// quickstart applies and destroys against the fake service.
#include <algorithm>
#include <filesystem>
#include <regex>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SOURCE_DIR) / "examples";

// Copies the example's .tf files; snippets without a terraform block get one
// naming ruvo/ruvo, as a user's configuration would have.
void CopyExample(const fs::path& dir, const Workspace& ws) {
  bool declaresProvider = false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".tf") continue;
    const std::string text = ReadFile(entry.path());
    // One file that names required_providers settles it for the whole directory, since Terraform
    // merges all its .tf files into one module.
    declaresProvider |= text.find("required_providers") != std::string::npos;
    // Only the file name is kept, so the files land side by side in the workspace. Subdirectories
    // aren't copied.
    ws.Write(entry.path().filename(), text);
  }
  // The block is added only where it's missing, because Terraform rejects a module with two
  // required_providers blocks.
  if (!declaresProvider) {
    ws.Write(
        "versions.tf",
        "terraform {\n  required_providers {\n    ruvo = { source = \"ruvo/ruvo\" }\n  }\n}\n");
  }
}

// Checks only that the files exist. It needs no Terraform, and it covers import.sh, which the
// validation test below doesn't look at because it isn't a .tf file.
TEST(Examples, RegistryLayoutIsComplete) {
  for (const char* file :
       {"provider/provider.tf", "resources/ruvo_dns_record/resource.tf",
        "resources/ruvo_dns_record/import.sh", "data-sources/ruvo_domains/data-source.tf",
        "data-sources/ruvo_domain/data-source.tf", "data-sources/ruvo_dns_records/data-source.tf",
        "ephemeral-resources/ruvo_domain/ephemeral-resource.tf", "functions/record_id/function.tf",
        "functions/parse_record_id/function.tf", "quickstart/main.tf"}) {
    EXPECT_TRUE(fs::is_regular_file(kExamples / file)) << file;
  }
}

TEST(Examples, EveryExampleValidates) {
  REQUIRE_TERRAFORM();
  int validated = 0;
  // Each directory below the root that holds a .tf file directly counts as one example, at
  // whatever depth it lies.
  for (const auto& entry : fs::recursive_directory_iterator(kExamples)) {
    if (!entry.is_directory()) continue;
    bool hasConfig = false;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      hasConfig |= file.path().extension() == ".tf";
    }
    // Skips directories without a .tf file of their own, such as those that only group others.
    if (!hasConfig) continue;
    // A new workspace for each example keeps the files apart; in a shared one, Terraform would
    // read leftovers of the previous example as part of the next.
    Workspace ws;
    CopyExample(entry.path(), ws);
    ProcessResult r = ws.Terraform({"validate", "-no-color"});
    EXPECT_EQ(r.exitCode, 0) << entry.path() << "\n" << Describe(r);
    EXPECT_NE(r.out.find("Success! The configuration is valid"), std::string::npos) << entry.path();
    ++validated;
  }
  // Without a lower bound the test would also pass if the loop found no examples at all.
  EXPECT_GE(validated, 6);
}

TEST(Examples, QuickstartAppliesShowsOutputsAndDestroys) {
  REQUIRE_TERRAFORM();
  FakeRuvo fake;
  Workspace ws;
  CopyExample(kExamples / "quickstart", ws);
  // Terraform takes TF_VAR_base_url as the value of the variable base_url, which points the
  // example at the fake service. Destroy needs the same environment as apply, since it configures
  // the provider again.
  const Environment env = {{"RUVO_API_KEY", kApiKey}, {"TF_VAR_base_url", fake.url()}};

  ProcessResult apply = Apply(ws, env);
  ASSERT_EQ(apply.exitCode, 0) << Describe(apply);
  ProcessResult out = ws.Terraform({"output", "-json", "-no-color"}, env);
  ASSERT_EQ(out.exitCode, 0) << Describe(out);
  const nlohmann::json outputs = nlohmann::json::parse(out.out);

  EXPECT_EQ(outputs["home_is_dynamic"]["value"], true);
  EXPECT_EQ(outputs["domain"]["value"]["name"], "zone.test");
  EXPECT_EQ(outputs["domain"]["value"]["ipv4_address"], "192.0.2.1");
  EXPECT_EQ(outputs["domains"]["value"],
            nlohmann::json::array({"noaddr.test", "other.example", "zone.test"}));
  // The dynamic record holds the domain's address, seeded by the fallback.
  const auto records = outputs["records"]["value"];
  // Each entry of the records output is one line of hostname, type and content. regex_match must
  // cover the whole line, and the escaped dots match only dots. The CNAME target may end in a dot
  // or not.
  for (const char* pattern :
       {"www\\.zone\\.test A 192\\.0\\.2\\.20", "home\\.zone\\.test A 192\\.0\\.2\\.1",
        "blog\\.zone\\.test CNAME www\\.zone\\.test\\.?"}) {
    const std::regex line(pattern);
    EXPECT_TRUE(std::any_of(
        records.begin(), records.end(),
        [&](const auto& r) { return std::regex_match(r.template get<std::string>(), line); }))
        << pattern << " in " << records.dump();
  }
  std::vector<int64_t> created;
  for (const char* name : {"www", "home", "blog"}) {
    const std::string id = outputs["record_ids"]["value"][name].get<std::string>();
    // The pattern is checked before the number is cut out: for "1/1000", substr(2) drops "1/" and
    // leaves 1000. An ID of another shape stops the test here instead of making stoll throw or
    // read the wrong digits.
    ASSERT_TRUE(std::regex_match(id, std::regex("1/[0-9]+"))) << name << " " << id;
    created.push_back(std::stoll(id.substr(2)));
  }

  ProcessResult destroy = Destroy(ws, env);
  ASSERT_EQ(destroy.exitCode, 0) << Describe(destroy);
  // Other records may remain in the fake service, so the test looks only for the three IDs that
  // the apply created.
  for (const auto& record : fake.Records()) {
    EXPECT_EQ(std::count(created.begin(), created.end(), record["id"].get<int64_t>()), 0)
        << record.dump();
  }
}

}  // namespace
}  // namespace e2e
