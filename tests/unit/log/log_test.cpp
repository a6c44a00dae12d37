// The plugin's log lines: which setting turns which level on, and the JSON
// form in which go-plugin's client reads a line as a log entry.
#include "framework/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace framework::log {
namespace {

// Collects what a Logger emits. The sink keeps a pointer to this object, so it must outlive the
// logger and stay in place. There is no lock here: the test with many threads relies on the logger
// calling its sink from one thread at a time.
struct Captured {
  std::vector<std::string> lines;
  Logger::Sink sink() {
    // The view is copied into an owned string, because the text behind it need not survive the
    // call.
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

// Whether `text` has the form of `pattern`, where 9 stands for any digit.
bool HasForm(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 9 in the pattern accepts a digit and cannot demand a literal nine; other characters must
    // match exactly. So "99:" accepts "05:" but not "5a:".
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

nlohmann::json Parse(const std::string& line) {
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  // The first newline must also be the last character, so a newline inside a message has to arrive
  // escaped. Text that is not JSON makes parse throw, which fails the test.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
  return nlohmann::json::parse(line);
}

TEST(ParseLevel, ReadsTerraformsSettings) {
  struct Case {
    const char* setting;
    std::optional<Level> want;
  };
  // Null, empty and blank settings give no level, which differs from Off and lets a caller try
  // another setting. Case and surrounding blanks are ignored. Other unrecognised text turns on
  // Trace, and "DEBUGX" shows that the whole word must match, not a prefix.
  const Case cases[] = {
      {nullptr, std::nullopt}, {"", std::nullopt},        {" \t", std::nullopt},
      {"TRACE", Level::Trace}, {"trace", Level::Trace},   {"DEBUG", Level::Debug},
      {" Info ", Level::Info}, {"warn", Level::Warn},     {"ERROR", Level::Error},
      {"off", Level::Off},     {"JSON", Level::Trace},    {"json", Level::Trace},
      {"1", Level::Trace},     {"verbose", Level::Trace}, {"DEBUGX", Level::Trace},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLevel(c.setting), c.want) << (c.setting ? c.setting : "(unset)");
  }
}

TEST(LevelFromSettings, ProviderSettingBeforeTerraformsOwn) {
  struct Case {
    const char* provider;
    const char* global;
    Level want;
  };
  // A blank provider setting counts as unset, so " " with "WARN" gives Warn. Off is a real choice,
  // so "OFF" with "TRACE" stays Off instead of falling through.
  const Case cases[] = {
      {nullptr, nullptr, Level::Off},   {"", "", Level::Off},
      {nullptr, "INFO", Level::Info},   {" ", "WARN", Level::Warn},
      {"DEBUG", "TRACE", Level::Debug}, {"OFF", "TRACE", Level::Off},
      {"TRACE", "OFF", Level::Trace},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelFromSettings(c.provider, c.global), c.want)
        << (c.provider ? c.provider : "(unset)") << " / " << (c.global ? c.global : "(unset)");
  }
}

TEST(Logger, WritesOnlyEnabledLevels) {
  struct Case {
    Level threshold;
    std::vector<Level> written;
  };
  const Case cases[] = {
      {Level::Trace, {Level::Trace, Level::Debug, Level::Info, Level::Warn, Level::Error}},
      {Level::Debug, {Level::Debug, Level::Info, Level::Warn, Level::Error}},
      {Level::Warn, {Level::Warn, Level::Error}},
      {Level::Error, {Level::Error}},
      {Level::Off, {}},
  };
  // Indexed by the numeric value of Level, so the order must follow the enum from Trace at 0 to
  // Error at 4.
  const char* names[] = {"trace", "debug", "info", "warn", "error"};
  for (const Case& c : cases) {
    Captured out;
    const Logger logger(c.threshold, out.sink());
    for (Level level : {Level::Trace, Level::Debug, Level::Info, Level::Warn, Level::Error}) {
      logger.Write(level, "m", "message");
    }
    // Must be fatal, because the loop below indexes out.lines by the expected count.
    ASSERT_EQ(out.lines.size(), c.written.size()) << "threshold " << static_cast<int>(c.threshold);
    for (size_t i = 0; i < c.written.size(); ++i) {
      EXPECT_EQ(Parse(out.lines[i])["@level"], names[static_cast<int>(c.written[i])]);
    }
  }
}

TEST(Logger, LineIsOneJSONObjectInHclogsForm) {
  Captured out;
  const Logger logger(Level::Debug, out.sink());
  logger.Write(Level::Debug, "provider.api", "Ruvo \"API\"\nrequest",
               {{"path", "/dns/1"},
                {"status", 200},
                {"bytes", size_t{372}},
                {"duration_ms", 1.25},
                {"retried", false},
                {"error", ""},
                {"body", std::string("caf\xC3\xA9 \xFF")}});
  ASSERT_EQ(out.lines.size(), 1u);
  const nlohmann::json line = Parse(out.lines[0]);
  EXPECT_EQ(line["@level"], "debug");
  EXPECT_EQ(line["@message"], "Ruvo \"API\"\nrequest");
  EXPECT_EQ(line["@module"], "provider.api");
  EXPECT_EQ(line["path"], "/dns/1");
  // Numbers and booleans must keep their JSON type: the string "200" would not compare equal to
  // 200.
  EXPECT_EQ(line["status"], 200);
  EXPECT_EQ(line["bytes"], 372);
  EXPECT_EQ(line["duration_ms"], 1.25);
  EXPECT_EQ(line["retried"], false);
  EXPECT_FALSE(line.contains("error")) << "empty text is left out";
  // The bytes C3 A9 are one valid character and survive; the lone FF becomes the three-byte
  // replacement character EF BF BD.
  EXPECT_EQ(line["body"], "caf\xC3\xA9 \xEF\xBF\xBD") << "invalid UTF-8 replaced, line kept";
}

// go-plugin's client parses "2006-01-02T15:04:05.000000Z07:00" and takes a
// line whose timestamp does not parse as plain text.
TEST(Logger, TimestampInGoPluginsFormInEveryZone) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer only
  // tells whether TZ was set.
  const std::string savedTZ = saved ? saved : "";
  struct Case {
    const char* tz;
    const char* zone;
  };
  // POSIX zone strings count hours west of UTC, so their sign is the reverse of the one in the
  // timestamp: "XST-05:30" gives +05:30 and "EST5" gives -05:00.
  for (const Case& c : {Case{"UTC0", "Z"}, Case{"XST-05:30", "+05:30"}, Case{"EST5", "-05:00"}}) {
    setenv("TZ", c.tz, 1);
    // Makes the C library reread TZ, since not every time conversion function does so by itself.
    tzset();
    Captured out;
    Logger(Level::Info, out.sink()).Write(Level::Info, "m", "x");
    const std::string stamp = Parse(out.lines.at(0))["@timestamp"];
    EXPECT_TRUE(HasForm(stamp, std::string("9999-99-99T99:99:99.999999") + c.zone))
        << c.tz << ": " << stamp;
  }
  // TZ belongs to the whole process, so later tests would inherit the last zone. An unset variable
  // is removed again, as an empty TZ can mean something else.
  if (saved) {
    setenv("TZ", savedTZ.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(Logger, ThreadFieldsFollowTheThreadThatSetThem) {
  Captured out;
  const Logger logger(Level::Trace, out.sink());
  SetThreadFields({{"tf_rpc", "ReadResource"}, {"tf_req_id", "7-1"}, {"tf_resource_type", ""}});
  logger.Write(Level::Debug, "m", "own", {{"tf_req_id", "given"}});
  // The main thread's fields are still set while this line is written, so their absence shows that
  // they belong to a thread and not to the logger. Joining at once fixes the order of the three
  // lines.
  std::thread([&] { logger.Write(Level::Debug, "m", "other thread"); }).join();
  // Without this, later log lines on the same thread would carry these fields too.
  ClearThreadFields();
  logger.Write(Level::Debug, "m", "cleared");

  ASSERT_EQ(out.lines.size(), 3u);
  const nlohmann::json own = Parse(out.lines[0]);
  EXPECT_EQ(own["tf_rpc"], "ReadResource");
  EXPECT_EQ(own["tf_req_id"], "given") << "a field given to Write wins";
  EXPECT_FALSE(own.contains("tf_resource_type"));
  EXPECT_FALSE(Parse(out.lines[1]).contains("tf_rpc"));
  EXPECT_FALSE(Parse(out.lines[2]).contains("tf_rpc"));
}

TEST(Logger, RedactsSecretsWhereverTheyStand) {
  Captured out;
  Logger logger(Level::Debug, out.sink());
  logger.Redact("k3y-secret");
  logger.Redact("");  // ignored: it would match everywhere
  SetThreadFields({{"tf_req_id", "k3y-secret"}});
  logger.Write(Level::Error, "m", "bad key k3y-secret",
               {{"diagnostic_detail", "quoted: \"k3y-secretk3y-secret\""}, {"n", 1}});
  ClearThreadFields();
  ASSERT_EQ(out.lines.size(), 1u);
  // Searches the raw line, so a copy of the secret in a field not checked below would also be
  // found.
  EXPECT_EQ(out.lines[0].find("k3y-secret"), std::string::npos) << out.lines[0];
  const nlohmann::json line = Parse(out.lines[0]);
  EXPECT_EQ(line["@message"], "bad key [REDACTED]");
  EXPECT_EQ(line["diagnostic_detail"], "quoted: \"[REDACTED][REDACTED]\"");
  EXPECT_EQ(line["tf_req_id"], "[REDACTED]");
  EXPECT_EQ(line["n"], 1);
}

// go-plugin's client takes a line longer than 64 KiB for plain text.
TEST(Logger, CutsLongTextsSoTheLineStaysAnEntry) {
  Captured out;
  Logger logger(Level::Debug, out.sink());
  logger.Redact("SECRET");
  // Places the secret across the limit with three bytes to spare. Cutting first would leave "SEC",
  // which no longer matches the redacted text; redacting first leaves only part of "[REDACTED]" at
  // the end.
  const std::string longText = std::string(Logger::kMaxTextBytes - 3, 'a') + "SECRET" + "tail";
  logger.Write(Level::Debug, "m", "long", {{"detail", longText}});
  ASSERT_EQ(out.lines.size(), 1u);
  const std::string detail = Parse(out.lines[0])["detail"];
  EXPECT_EQ(detail.size(), Logger::kMaxTextBytes);
  EXPECT_EQ(detail.find("SEC"), std::string::npos) << "redacted before it is cut";
  EXPECT_LT(out.lines[0].size(), 64u * 1024u);
}

TEST(Logger, LinesFromManyThreadsStayWhole) {
  Captured out;
  const Logger logger(Level::Debug, out.sink());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < 200; ++i) {
        logger.Write(Level::Debug, "m", "line", {{"thread", t}, {"i", i}});
      }
    });
  }
  // All writers must finish before out.lines is read without a lock.
  for (auto& thread : threads) thread.join();
  // The count of 1600 catches lost lines; parsing them below catches interleaved ones.
  ASSERT_EQ(out.lines.size(), 8u * 200u);
  for (const std::string& line : out.lines) EXPECT_EQ(Parse(line)["@message"], "line");
}

}  // namespace
}  // namespace framework::log
