#include "platform/local_zone.h"

#include <QDate>
#include <QTime>
#include <ctime>

namespace platform {

LocalZone::LocalZone() { ::tzset(); }

bool LocalZone::toLocal(qint64 msecsSinceEpoch, QDate& date, QTime& time) const {
  // Floor division: a moment before the epoch belongs to the second that began before it.
  const qint64 secs = msecsSinceEpoch / 1000 - (msecsSinceEpoch % 1000 < 0 ? 1 : 0);
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm local{};
  // localtime_r converts with the zone tzset read; unlike localtime it does not re-read it.
  if (!::localtime_r(&t, &local)) return false;
  date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  time = QTime(local.tm_hour, local.tm_min, local.tm_sec);
  return date.isValid() && time.isValid();
}

}  // namespace platform
