#pragma once
// The local time zone, read once. QDateTime's local time asks the C library to re-read the
// zone (the TZ variable, and the zone file when TZ is unset: a stat per conversion) every
// time it converts; a loop converting many moments reads it once by making one LocalZone
// and converting through it. The conversions are the C library's own (localtime_r, as
// QDateTime's local time uses), so their results are the same.

#include <QtGlobal>

class QDate;
class QTime;

namespace platform {

class LocalZone {
 public:
  // Has the C library read the zone as it stands now (tzset). Converting through the
  // object reads nothing; a later tzset anywhere in the process (QDateTime's local time
  // does one per conversion) brings the C library's reading up to date.
  LocalZone();
  // The local date and time of a moment, in milliseconds since the epoch (the seconds
  // only; milliseconds are dropped). False when the C library cannot convert it.
  bool toLocal(qint64 msecsSinceEpoch, QDate& date, QTime& time) const;
};

}  // namespace platform
