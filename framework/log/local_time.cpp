#include "framework/log/local_time.h"

#include <chrono>

namespace framework::log {

LocalTime LocalTimeAt(std::time_t moment) {
  LocalTime local;
#if defined(_WIN32)
  localtime_s(&local.fields, &moment);
#else
  localtime_r(&moment, &local.fields);
#endif
  // The offset from the fields themselves, read as if they were UTC: Windows
  // has no tm_gmtoff.
  using namespace std::chrono;
  const std::tm& f = local.fields;
  const sys_days day{year(f.tm_year + 1900) / (f.tm_mon + 1) / f.tm_mday};
  const seconds asUTC =
      day.time_since_epoch() + hours(f.tm_hour) + minutes(f.tm_min) + seconds(f.tm_sec);
  local.utcOffsetSeconds = static_cast<long>((asUTC - seconds(moment)).count());
  return local;
}

}  // namespace framework::log
