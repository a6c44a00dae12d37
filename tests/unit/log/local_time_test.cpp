// The local fields of a moment and the zone's offset then, summer time and
// zones off the whole hour included.
#include "framework/log/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace framework::log {
namespace {

// Sets TZ for one test and restores what was there.
class ZoneSetting {
 public:
  ZoneSetting() {
    if (const char* saved = std::getenv("TZ")) saved_ = saved;
  }
  ~ZoneSetting() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  void Use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(LocalTime, FieldsAndOffsetFollowTheZoneAtThatMoment) {
  constexpr std::time_t kJanuary = 1705320000;         // 2024-01-15T12:00:00Z
  constexpr std::time_t kJuly = 1721044800;            // 2024-07-15T12:00:00Z
  constexpr std::time_t kNewYearUTC = 1704067200 - 1;  // 2023-12-31T23:59:59Z
  const struct {
    const char* zone;
    std::time_t moment;
    long offset;
    int year, month, day, hour, minute;
  } cases[] = {
      {"UTC0", kJanuary, 0, 2024, 1, 15, 12, 0},
      {"EST5EDT,M3.2.0,M11.1.0", kJanuary, -5L * 3600, 2024, 1, 15, 7, 0},
      {"EST5EDT,M3.2.0,M11.1.0", kJuly, -4L * 3600, 2024, 7, 15, 8, 0},
      {"<+0530>-5:30", kJanuary, 5 * 3600 + 1800, 2024, 1, 15, 17, 30},
      {"<-0330>3:30", kJuly, -(3 * 3600 + 1800), 2024, 7, 15, 8, 30},
      // A day, month and year apart from UTC.
      {"<+14>-14", kNewYearUTC, 14L * 3600, 2024, 1, 1, 13, 59},
      {"<-11>11", kNewYearUTC + 1, -11L * 3600, 2023, 12, 31, 13, 0},
  };
  ZoneSetting zone;
  for (const auto& c : cases) {
    zone.Use(c.zone);
    const LocalTime local = LocalTimeAt(c.moment);
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(local.utcOffsetSeconds, c.offset);
    EXPECT_EQ(local.fields.tm_year + 1900, c.year);
    EXPECT_EQ(local.fields.tm_mon + 1, c.month);
    EXPECT_EQ(local.fields.tm_mday, c.day);
    EXPECT_EQ(local.fields.tm_hour, c.hour);
    EXPECT_EQ(local.fields.tm_min, c.minute);
  }
}

}  // namespace
}  // namespace framework::log
