// Every text the framework puts into a protobuf string is valid UTF-8:
// Terraform refuses a whole message over one bad byte, and diagnostics carry
// whatever a service or a library said.
#include <gtest/gtest.h>

#include <string>

#include "framework/server/valid_utf8.h"
#include "tests/unit/framework/proto6_fixture.h"

namespace framework_test {
namespace {

const std::string kFFFD = "\xef\xbf\xbd";

struct RepairCase {
  const char* name;
  std::string in;
  std::string want;
};

const RepairCase kRepairCases[] = {
    {"empty", "", ""},
    {"ASCII", "Unable to read Ruvo DNS record", "Unable to read Ruvo DNS record"},
    {"valid multibyte", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
    {"NUL and controls stay", std::string("a\0b\tc", 5), std::string("a\0b\tc", 5)},
    {"lone continuation byte", "a\x80z", "a" + kFFFD + "z"},
    {"byte never in UTF-8", "\xfe\xff", kFFFD + kFFFD},
    {"Latin-1 body",
     "<h1>Fehler: \xfc"
     "berlastet</h1>",
     "<h1>Fehler: " + kFFFD + "berlastet</h1>"},
    {"truncated sequence before ASCII",
     "\xe2\x82"
     "x",
     kFFFD + "x"},
    {"truncated sequence at the end", "ok \xf0\x9f\x98", "ok " + kFFFD},
    {"overlong NUL", "\xc0\x80", kFFFD},
    {"encoded surrogate", "\xed\xb0\x80", kFFFD},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", kFFFD},
};

TEST(ValidUTF8, ReplacesEachInvalidSequence) {
  for (const RepairCase& c : kRepairCases) {
    EXPECT_EQ(framework::server::ValidUTF8(c.in), c.want) << c.name;
  }
}

// The diagnostics of an operation, from summary to path, reach Terraform as
// a message that decodes; without the repair the response would not parse.
TEST_F(AdapterTest, DiagnosticsWithInvalidUTF8StillReachTerraform) {
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.name);
    script->read = [&c](const auto&, auto& resp) {
      resp.Diagnostics.AddWarning("summary " + c.in, "detail " + c.in);
      resp.Diagnostics.AddAttributeError(framework::Path::Root("rules").AtKey(c.in), "s", "d");
    };
    ConfigureProvider();
    const auto resp = ReadResource(Thing({{"id", Value::String("t-1")}}));

    std::string wire;
    ASSERT_TRUE(resp.SerializeToString(&wire));
    tfplugin6::ReadResource::Response decoded;
    ASSERT_TRUE(decoded.ParseFromString(wire)) << "Terraform could not read this response";
    ASSERT_EQ(decoded.diagnostics_size(), 2);
    EXPECT_EQ(decoded.diagnostics(0).summary(), "summary " + c.want);
    EXPECT_EQ(decoded.diagnostics(0).detail(), "detail " + c.want);
    EXPECT_EQ(decoded.diagnostics(1).attribute().steps(1).element_key_string(), c.want);
  }
}

}  // namespace
}  // namespace framework_test
