// The local time of a moment and the local zone's distance from UTC then,
// as log timestamps show them. The one place where the C library's
// thread-safe local-time call differs between platforms. Safe from any
// thread; reads the zone as the C library has it (TZ, tzset).
#pragma once

#include <ctime>

namespace framework::log {

struct LocalTime {
  std::tm fields{};
  long utcOffsetSeconds = 0;  // positive east of UTC, daylight saving included
};

LocalTime LocalTimeAt(std::time_t moment);

}  // namespace framework::log
