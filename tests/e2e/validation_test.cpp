// Configuration checks of ruvo_dns_record and the data sources, as real
// Terraform reports them, and the shape of a valid plan.
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// One configuration that a plan must refuse. The body carries no provider block, because the test
// puts one for its own fake service in front. The fields are filled by position in the list below,
// so their order matters there.
struct ValidationCase {
  // Also becomes the last part of the test's name through the lambda at the end of the list, so it
  // must be unique and hold only letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string body;                   // resource or data source block(s)
  // Each text is searched for by itself: all must be present, but their order and whatever stands
  // between them are not checked. A case can therefore hold just the telling end of a long
  // message.
  std::vector<const char*> expected;  // texts the error output must hold
  // GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it, a
  // failure or a test listing would show the struct's raw bytes instead of the case's name.
  friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no state of its own: each case builds a new fake service and workspace in the test body,
// so no case sees another's files or requests.
class Validation : public ::testing::TestWithParam<ValidationCase> {};

// Puts the attributes into a record block with a fixed, valid hostname, so that a case fails over
// its other settings. The closing brace follows the attributes directly, so they must end in a
// newline: "  ttl = 89\n" gives a line of its own and then "}". Cases about the hostname itself
// write out the whole block instead.
std::string Record(const std::string& attributes) {
  return "resource \"ruvo_dns_record\" \"r\" {\n  hostname = \"www.zone.test\"\n" + attributes +
         "}\n";
}

TEST_P(Validation, PlanShowsTheExpectedErrors) {
  REQUIRE_TERRAFORM();
  const ValidationCase& c = GetParam();
  FakeRuvo fake;
  Workspace ws;
  ws.Write("main.tf", ProviderBlock(fake) + c.body);
  // Run without -detailed-exitcode, under which a good plan with changes would exit with 2. Here a
  // plan that merely has a record to create exits with 0, so a nonzero code does mean an error.
  ProcessResult r = ws.Terraform({"plan", "-no-color", "-input=false"});
  EXPECT_NE(r.exitCode, 0) << Describe(r);
  // Terraform breaks long diagnostics over several lines, so the expected texts, written as one
  // line each, are compared with the unwrapped form.
  const std::string err = Unwrapped(r.err);
  // EXPECT rather than ASSERT, so that one run names every text that is missing, each with the
  // full output.
  for (const char* text : c.expected) {
    EXPECT_NE(err.find(text), std::string::npos) << "missing: " << text << "\n" << Describe(r);
  }
  // The refusal has to come at plan time, with no create sent to the service.
  EXPECT_EQ(fake.Requests("POST", "/dns/1/record"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, Validation,
    ::testing::Values(
        ValidationCase{"AWithIPv6",
                       Record("  record_type = \"A\"\n  content = \"2001:db8::1\"\n"),
                       {"Invalid DNS record content",
                        "Record type \"A\" requires an IPv4 address, got \"2001:db8::1\"."}},
        ValidationCase{"AAAAWithIPv4",
                       Record("  record_type = \"aaaa\"\n  content = \"192.0.2.10\"\n"),
                       {"Record type \"AAAA\" requires an IPv6 address, got \"192.0.2.10\"."}},
        ValidationCase{"AAAAWithZoneID",
                       Record("  record_type = \"AAAA\"\n  content = \"fe80::1%eth0\"\n"),
                       {"Invalid DNS record content",
                        "Record type \"AAAA\" requires an address without a zone ID, got "
                        "\"fe80::1%eth0\"."}},
        ValidationCase{"ALeadingZero",
                       Record("  record_type = \"A\"\n  content = \"192.0.2.010\"\n"),
                       {"Record type \"A\" requires a valid IP address, got \"192.0.2.010\"."}},
        ValidationCase{
            "CNAMEWithIP",
            Record("  record_type = \"CNAME\"\n  content = \"192.0.2.10\"\n"),
            {"Record type \"CNAME\" requires a hostname target, got IP \"192.0.2.10\"."}},
        ValidationCase{"CNAMEWithScheme",
                       Record("  record_type = \"CNAME\"\n  content = \"HTTPS://x.zone.test\"\n"),
                       {"Record type \"CNAME\" target must not include a URL scheme: "
                        "\"HTTPS://x.zone.test\"."}},
        // Content of the types with a DNS form, refused at plan with the form.
        ValidationCase{"MXWithoutPreference",
                       Record("  record_type = \"MX\"\n  content = \"mail.zone.test\"\n"),
                       {"Invalid DNS record content",
                        "Record type \"MX\" requires content of the form \"<preference> <mail "
                        "server>\", for example \"10 mail.example.com\", got \"mail.zone.test\": "
                        "it has 1 field, not 2."}},
        ValidationCase{"SRVWithoutPriorityAndWeight",
                       Record("  record_type = \"SRV\"\n  content = \"5060 sip.zone.test\"\n"),
                       {"Record type \"SRV\" requires content of the form \"<priority> <weight> "
                        "<port> <target>\", for example \"10 60 5060 sip.example.com\", got "
                        "\"5060 sip.zone.test\": it has 2 fields, not 4."}},
        ValidationCase{
            "SRVPortTooBig",
            Record("  record_type = \"SRV\"\n  content = \"10 60 70000 sip.zone.test\"\n"),
            {"got \"10 60 70000 sip.zone.test\": the port \"70000\" is not a number "
             "from 0 to 65535."}},
        ValidationCase{"CAAWithoutValue",
                       Record("  record_type = \"CAA\"\n  content = \"0 issue\"\n"),
                       {"Record type \"CAA\" requires content of the form \"<flags> <tag> "
                        "<value>\", for example \"0 issue \\\"ca.example.net\\\"\", got \"0 "
                        "issue\": the value after the tag is missing."}},
        ValidationCase{"CAAFlagsTooBig",
                       Record("  record_type = \"CAA\"\n  content = \"300 issue ca.example\"\n"),
                       {"got \"300 issue ca.example\": the flags value \"300\" is not a number "
                        "from 0 to 255."}},
        ValidationCase{
            "NSTwoNames",
            Record("  record_type = \"NS\"\n  content = \"ns1.zone.test ns2.zone.test\"\n"),
            {"Record type \"NS\" requires content of the form \"<name server>\", for "
             "example \"ns1.example.com\", got \"ns1.zone.test ns2.zone.test\": it "
             "has 2 fields, not 1."}},
        ValidationCase{"PTREmptyLabel",
                       Record("  record_type = \"PTR\"\n  content = \"host..zone.test\"\n"),
                       {"the host name \"host..zone.test\" has an empty label."}},
        ValidationCase{
            "DynamicTXT",
            Record("  record_type = \"TXT\"\n  dynamic = true\n  content = \"x\"\n"),
            {"Invalid dynamic setting", "record_type \"TXT\" cannot use dynamic = true."}},
        ValidationCase{
            "Conflicting",
            Record(
                "  record_type = \"A\"\n  dynamic = true\n  content = \"192.0.2.1\"\n  ttl = 30\n"),
            {"Conflicting DNS record settings"}},
        ValidationCase{"MissingContentTXT",
                       Record("  record_type = \"TXT\"\n"),
                       {"Missing required content for DNS record type",
                        "The \"TXT\" record type requires a non-empty content value."}},
        ValidationCase{"StaticAWithoutContent",
                       Record("  record_type = \"A\"\n  dynamic = false\n"),
                       {"Missing static content for DNS record type"}},
        ValidationCase{"TTLTooSmall",
                       Record("  record_type = \"A\"\n  content = \"192.0.2.1\"\n  ttl = 89\n"),
                       {"Invalid TTL", "invalid TTL 89s: Ruvo requires TTL >= 90s"}},
        ValidationCase{
            "TTLNegative",
            Record("  record_type = \"A\"\n  content = \"192.0.2.1\"\n  ttl = -1\n"),
            {"Invalid Attribute Value", "Attribute ttl value must be at least 0, got: -1"}},
        ValidationCase{"EmptyRecordType",
                       Record("  record_type = \"\"\n  content = \"x\"\n"),
                       {"Invalid Attribute Value Length",
                        "Attribute record_type string length must be at least 1, got: 0"}},
        ValidationCase{
            "BadHostname",
            "resource \"ruvo_dns_record\" \"r\" {\n  hostname = \"localhost\"\n"
            "  record_type = \"A\"\n}\n",
            {"Invalid Attribute Value Match",
             "Attribute hostname must be a valid fully-qualified hostname, got: localhost"}},
        ValidationCase{"HostnameOutsideASCII",
                       "resource \"ruvo_dns_record\" \"r\" {\n  hostname = \"bücher.zone.test\"\n"
                       "  record_type = \"A\"\n}\n",
                       {"Attribute hostname must be a valid fully-qualified hostname, got: "
                        "bücher.zone.test. DNS holds a name with letters outside ASCII in its "
                        "Punycode form: \"xn--bcher-kva.zone.test\""}},
        ValidationCase{"EmptyHostnameDataSource",
                       "data \"ruvo_domain\" \"d\" {\n  hostname = \"\"\n}\n",
                       {"Attribute hostname string length must be at least 1, got: 0",
                        "Attribute hostname must be a valid fully-qualified hostname, got:"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the refusals above: plans one static A record with only type and content
// given, then reads the saved plan as JSON to see which values are already settled and which wait
// for the apply.
TEST(Planning, ValidConfigurationPlansDefaultsAndUnknowns) {
  REQUIRE_TERRAFORM();
  FakeRuvo fake;
  Workspace ws;
  ws.Write("main.tf",
           ProviderBlock(fake) + Record("  record_type = \"A\"\n  content = \"192.0.2.10\"\n"));
  // The plan is saved because "show -json" needs a plan file to read. Both commands run in the
  // same workspace, so the relative name refers to the same file.
  ProcessResult r = ws.Terraform({"plan", "-no-color", "-input=false", "-out=plan.bin"});
  // ASSERT here and after the show: without a plan file or its JSON, the parsing below would have
  // nothing to work on.
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  ProcessResult show = ws.Terraform({"show", "-json", "plan.bin"});
  ASSERT_EQ(show.exitCode, 0) << Describe(show);
  // The configuration has a single resource, so its change is the first entry.
  auto change = nlohmann::json::parse(show.out)["resource_changes"][0]["change"];
  // Compared as a whole array, since Terraform lists two actions for a replacement; this demands a
  // create and nothing else.
  EXPECT_EQ(change["actions"], nlohmann::json::array({"create"}));
  // Not set in the configuration, so true comes from the provider's default and is known before
  // the apply.
  EXPECT_EQ(change["after"]["enabled"], true);
  EXPECT_EQ(change["after"]["content"], "192.0.2.10");
  EXPECT_EQ(change["after"]["dynamic"], false);  // content given: static, known at plan
  // None of these is configured, so the plan must mark them as unknown rather than promise a
  // value. That includes ttl, which is left open when omitted instead of being shown as 0.
  for (const char* computed :
       {"id", "ttl", "group", "host", "node_name", "domain_id", "domain_name", "updated_on"}) {
    // Terraform puts true here for an unknown value. For an absent name, operator[] on this
    // non-const object yields null, which is unequal to true, so the check fails with the
    // attribute's name instead of stopping the test.
    EXPECT_EQ(change["after_unknown"][computed], true) << computed;
  }
}

}  // namespace
}  // namespace e2e
