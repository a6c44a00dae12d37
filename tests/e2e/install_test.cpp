// The local install: `terraform init` finds the provider as ruvo/ruvo in a
// plugin mirror, without dev_overrides, and the installed copy serves.
#include <filesystem>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = SOURCE_DIR;

// One way of installing and the version it must end up under. The first case passes "v1.2.3" and
// expects "1.2.3", so the leading v has to be dropped.
struct InstallCase {
  const char* name;
  bool explicitMirror;  // --plugin-dir plus a written CLI config, else ~/.terraform.d/plugins
  const char* version;  // passed to the script; empty: taken from the binary
  const char* expectedVersion;
};

// GoogleTest finds this by argument type when it prints a parameter; without it a failure would
// show the struct's raw bytes.
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class InstallLocal : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallLocal, TerraformInitInstallsItAndItServes) {
  REQUIRE_TERRAFORM();
  const InstallCase& c = GetParam();
  FakeRuvo fake;
  Workspace ws;
  // Keeps the implied mirror out of the real home directory. The implied case works only if
  // ws.Terraform runs with this same HOME, since `env` below does not set it.
  const std::string home = ws.dir() + "/home";
  const std::string cliConfig = ws.dir() + "/install.tfrc";

  std::vector<std::string> install = {(kSourceDir / "scripts/install-local.sh").string()};
  if (c.explicitMirror) {
    install.insert(install.end(),
                   {"--plugin-dir", ws.dir() + "/mirror", "--cli-config", cliConfig});
  } else {
    // The file must exist even when empty, because TF_CLI_CONFIG_FILE names it in both cases.
    ws.Write("install.tfrc", "");  // no provider_installation: the implied mirror under HOME
  }
  if (*c.version != '\0') install.insert(install.end(), {"--version", c.version});
  install.push_back(PROVIDER_BINARY);
  ProcessResult installed =
      e2e::Run(install, ws.dir(), {{"PATH", "/usr/bin:/bin"}, {"HOME", home}});
  ASSERT_EQ(installed.exitCode, 0) << Describe(installed);

  // For the explicit case this is
  // mirror/registry.terraform.io/ruvo/ruvo/1.2.3/linux_amd64/terraform-provider-ruvo_v1.2.3: the v
  // belongs in the file name but not in the directory. The platform is fixed, so the test fits
  // 64-bit x86 Linux alone.
  const fs::path placed =
      fs::path(c.explicitMirror ? ws.dir() + "/mirror" : home + "/.terraform.d/plugins") /
      "registry.terraform.io/ruvo/ruvo" / c.expectedVersion / "linux_amd64" /
      (std::string("terraform-provider-ruvo_v") + c.expectedVersion);
  EXPECT_TRUE(fs::exists(placed)) << placed;

  ws.Write("main.tf", ProviderBlock(fake) +
                          "data \"ruvo_domains\" \"all\" {}\n"
                          "output \"count\" { value = length(data.ruvo_domains.all.domains) }\n");
  const Environment env = {{"TF_CLI_CONFIG_FILE", cliConfig}};
  ProcessResult init = ws.Terraform({"init", "-no-color", "-input=false"}, env);
  ASSERT_EQ(init.exitCode, 0) << Describe(init);
  EXPECT_NE(init.out.find(std::string("Installing ruvo/ruvo v") + c.expectedVersion),
            std::string::npos)
      << init.out;
  // Terraform prints this warning when dev_overrides is in force, and the binary would then be
  // used without coming from the mirror.
  EXPECT_EQ(init.err.find("Provider development overrides"), std::string::npos) << init.err;

  ProcessResult apply = Apply(ws, env);
  ASSERT_EQ(apply.exitCode, 0) << Describe(apply);
  // With -raw the value comes without quotes or a newline, so the whole output can be compared.
  ProcessResult output = ws.Terraform({"output", "-raw", "count"}, env);
  EXPECT_EQ(output.out, "3") << Describe(output);
}

INSTANTIATE_TEST_SUITE_P(Mirrors, InstallLocal,
                         ::testing::Values(InstallCase{"ExplicitMirror", true, "v1.2.3", "1.2.3"},
                                           InstallCase{"ImpliedHomeMirror", false, "", "0.0.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
