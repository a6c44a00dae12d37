// The executable and the provider block, driven by real Terraform.
#include <regex>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

TEST(Executable, VersionQueryPrintsOneLineAndNothingElse) {
  for (const char* arg : {"--version", "version"}) {
    ProcessResult r = e2e::Run({PROVIDER_BINARY, arg}, "/", {});
    EXPECT_EQ(r.exitCode, 0) << arg;
    // regex_match has to cover the whole output, so a second line or a missing final newline
    // fails.
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("terraform-provider-ruvo version=\\S+ commit=\\S+ built=\\S+\n")))
        << r.out;
    EXPECT_EQ(r.err, "") << arg;
  }
}

TEST(Executable, StartedByHandLogsAndExitsWithNotice) {
  // None of these is exactly one accepted word: the case differs, a dash is missing, the argument
  // is empty, or another follows it.
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"--VERSION"}, {"-version"}, {""}, {"--version", "x"}}) {
    std::vector<std::string> argv = {PROVIDER_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = e2e::Run(argv, "/", {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // A search, not a full match, because stderr also holds the plugin notice checked below.
    EXPECT_TRUE(std::regex_search(
        r.err, std::regex("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} starting "
                          "terraform-provider-ruvo version=\\S+ commit=\\S+ built=\\S+\n")))
        << r.err;
    EXPECT_NE(r.err.find("This binary is a plugin. These are not meant to be executed directly."),
              std::string::npos);
  }
}

TEST(ProviderBlock, SchemaShowsTheTwoSettings) {
  REQUIRE_TERRAFORM();
  FakeRuvo fake;
  Workspace ws;
  ws.Write("main.tf", ProviderBlock(fake));
  ProcessResult r = ws.Terraform({"providers", "schema", "-json"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  // Terraform keys the schema by the full registry address, even where a configuration shortens
  // the source to ruvo/ruvo.
  auto schema = nlohmann::json::parse(r.out)["provider_schemas"]["registry.terraform.io/ruvo/ruvo"];
  auto attrs = schema["provider"]["block"]["attributes"];
  EXPECT_EQ(attrs["api_key"]["optional"], true);
  EXPECT_EQ(attrs["api_key"]["sensitive"], true);
  EXPECT_EQ(attrs["base_url"]["optional"], true);
  // Terraform's JSON leaves the field out when it is false, so its absence is what shows a plain
  // attribute.
  EXPECT_FALSE(attrs["base_url"].contains("sensitive"));
  EXPECT_TRUE(schema["resource_schemas"].contains("ruvo_dns_record"));
  for (const char* ds : {"ruvo_domains", "ruvo_domain", "ruvo_dns_records"}) {
    EXPECT_TRUE(schema["data_source_schemas"].contains(ds)) << ds;
  }
}

TEST(ProviderBlock, MissingKeyFailsAndKeyFromEnvironmentWorks) {
  REQUIRE_TERRAFORM();
  FakeRuvo fake;
  Workspace ws;
  // Written out without api_key, so that only the environment can supply one.
  ws.Write("main.tf",
           "terraform {\n  required_providers {\n    ruvo = { source = \"ruvo/ruvo\" }\n  }\n}\n"
           "provider \"ruvo\" {\n  base_url = \"" +
               fake.url() +
               "\"\n}\n"
               "data \"ruvo_domains\" \"all\" {}\n");

  ProcessResult missing = ws.Terraform({"plan", "-no-color", "-input=false"});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("Missing Ruvo API key"), std::string::npos) << Describe(missing);
  EXPECT_NE(Unwrapped(missing.err).find("set the RUVO_API_KEY environment variable."),
            std::string::npos)
      << missing.err;

  // A key of nothing but blanks counts as missing and gives the same error.
  ProcessResult blank =
      ws.Terraform({"plan", "-no-color", "-input=false"}, {{"RUVO_API_KEY", " \t"}});
  EXPECT_NE(blank.exitCode, 0);
  EXPECT_NE(blank.err.find("Missing Ruvo API key"), std::string::npos) << Describe(blank);

  // Blanks around a real key must not make the plan fail.
  ProcessResult ok = ws.Terraform({"plan", "-no-color", "-input=false"},
                                  {{"RUVO_API_KEY", std::string(" ") + kApiKey + " "}});
  EXPECT_EQ(ok.exitCode, 0) << Describe(ok);
}

}  // namespace
}  // namespace e2e
