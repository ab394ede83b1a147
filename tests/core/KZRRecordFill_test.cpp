#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>

#include "core/KZRContainer.h"
#include "core/KZRRecordFill.h"
#include "support/zone_scope.h"
#include "tags/MP3Object.h"

namespace {

QString qtLocalText(const QString& Mask, qint64 MSecs) {
  QString Text;
  TKZRContainer::FileDateToText(Mask, QDateTime::fromMSecsSinceEpoch(MSecs), Text);
  return Text;
}

// The file date of a row is the local clock's reading, the same one Qt gives, in zones
// with summer time, half-hour offsets and half-hour summer steps, around the switches
// and on both sides of a second.
TEST(RecordFill, FileDateIsTheLocalTimeQtShows) {
  const QList<QByteArray> zones{"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "Asia/Kathmandu",
                                "UTC", "CET-1CEST,M3.5.0,M10.5.0/3"};
  const auto at = [](const char* Utc) {
    return QDateTime::fromString(QString::fromLatin1(Utc), Qt::ISODateWithMs).toMSecsSinceEpoch();
  };
  const QList<qint64> stamps{1,
                             999,
                             at("2021-03-28T00:59:59.999Z"),  // the last instant before Berlin's spring switch
                             at("2021-03-28T01:00:00.000Z"),
                             at("2021-10-31T00:59:59.500Z"),  // Berlin's autumn hour, the first time
                             at("2021-10-31T01:00:00.500Z"),  // and the second
                             at("2021-04-04T14:30:00.000Z"),  // Lord Howe's half-hour step back
                             at("1999-12-31T23:59:59.999Z"),
                             at("2046-07-01T12:00:00.001Z")};
  for (const QByteArray& zone : zones) {
    const ZoneScope scope(zone);
    for (const qint64 stamp : stamps) {
      TMP3Object o;
      o.FileDateTime = stamp;
      TKZRNodeData d;
      FillRecordFromObject(d, o, QStringLiteral("/music/a.mp3"), QStringLiteral("Y-M-D"));
      EXPECT_EQ(d.FileDateText, qtLocalText(QStringLiteral("Y-M-D"), stamp)) << zone.constData() << " " << stamp;
    }
  }
}

}  // namespace
