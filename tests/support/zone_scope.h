#pragma once
// The process's time zone (TZ) set for one scope and put back as it was; the C library
// re-reads it on each change.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class ZoneScope {
 public:
  explicit ZoneScope(const QByteArray& Zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
    qputenv("TZ", Zone);
    ::tzset();
  }
  ~ZoneScope() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    ::tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool had_;
  QByteArray old_;
};
