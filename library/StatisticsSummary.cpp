/*
 * Builds the caption and value texts of the summary for one scope. StatisticsSummaryRows first
 * counts libraries and volumes where the scope has them, then runs the single aggregate statement
 * of TotalsStatement and formats its columns with the text helpers. It reads those columns by
 * their names in the statement, so the two must be changed together.
 */
#include "library/StatisticsSummary.h"

#include <QLocale>
#include <cmath>

#include "platform/database.h"

namespace {

// The track rows of each scope; "?" is the library or volume id.
QString TotalsStatement(TStatisticsScope::Kind Scope) {
  // sum and avg are NULL over no rows; coalesce turns that into 0, so an empty scope still gives
  // readable texts.
  const QString Totals = QStringLiteral(
      "SELECT count(tblDetail.id) AS files, coalesce(sum(tblDetail.filesize), 0) / 1048576 AS totalsize, "
      "coalesce(avg(tblDetail.filesize), 0) AS avgsize, coalesce(avg(tblDetail.bitrate), 0) AS avg_bitrate, "
      "coalesce(sum(tblDetail.songlength), 0) AS totallength, coalesce(avg(tblDetail.songlength), 0) AS avg_length "
      "FROM tblDetail");
  switch (Scope) {
    case TStatisticsScope::Library:
      // A track row carries only its volume's alias_id, so its library is reached through
      // tblAliases.
      return Totals + QStringLiteral(
                          " INNER JOIN tblAliases ON tblAliases.alias_id = tblDetail.alias_id "
                          "WHERE tblAliases.collection_id = ?");
    case TStatisticsScope::Volume: return Totals + QStringLiteral(" WHERE tblDetail.alias_id = ?");
    case TStatisticsScope::WholeDatabase: break;
  }
  return Totals;
}

}  // namespace

// 3725 seconds give "01:02:05". The width of 2 is a minimum, so 360000 seconds give "100:00:00".
QString StatisticsLengthText(qint64 Seconds) {
  return QStringLiteral("%1:%2:%3")
      .arg(Seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(Seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

// 3145728 bytes are 3 MB, written "3.00 MB" where the locale uses a decimal point.
QString StatisticsMegabytesText(double Bytes) {
  return QLocale().toString(Bytes / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

QList<TStatisticsSummaryRow> StatisticsSummaryRows(platform::Connection& Db, TStatisticsScope::Kind Scope, qint64 ID) {
  QList<TStatisticsSummaryRow> Rows;
  const auto Count = [&](const QString& Sql, std::initializer_list<QVariant> Values) {
    return QString::number(Db.scalar(Sql, Values).toLongLong());
  };
  if (Scope == TStatisticsScope::WholeDatabase) {
    Rows.append({QStringLiteral("Total Libraries"), Count(QStringLiteral("SELECT count(*) FROM tblCollections"), {})});
    Rows.append({QStringLiteral("Total Volumes"), Count(QStringLiteral("SELECT count(*) FROM tblAliases"), {})});
  } else if (Scope == TStatisticsScope::Library) {
    Rows.append({QStringLiteral("Total Volumes"),
                 Count(QStringLiteral("SELECT count(*) FROM tblAliases WHERE collection_id = ?"), {ID})});
  }
  platform::Command Query = Db.prepare(TotalsStatement(Scope));
  // The statement for the whole database has no parameter to bind.
  if (Scope != TStatisticsScope::WholeDatabase) Query.bind(1, ID);
  platform::RowSet Totals = Query.query();
  if (!Totals.next()) return Rows;
  const qint64 Megabytes = Totals.integer(QStringLiteral("totalsize"));
  Rows.append({QStringLiteral("Total files"), QString::number(Totals.integer(QStringLiteral("files")))});
  Rows.append({QStringLiteral("Total size"), QStringLiteral("%1 MB (%2 GB)").arg(Megabytes).arg(Megabytes / 1000)});
  Rows.append({QStringLiteral("Average size"), StatisticsMegabytesText(Totals.real(QStringLiteral("avgsize")))});
  // The average bitrate is rounded, so 191.6 shows as 192, while the average length below drops
  // its fraction: 245.9 seconds show as "00:04:05".
  Rows.append({QStringLiteral("Average bitrate"),
               QStringLiteral("%1 kBps").arg(qint64(std::llround(Totals.real(QStringLiteral("avg_bitrate")))))});
  Rows.append({QStringLiteral("Total length"), StatisticsLengthText(Totals.integer(QStringLiteral("totallength")))});
  Rows.append({QStringLiteral("Average length"),
               StatisticsLengthText(qint64(Totals.real(QStringLiteral("avg_length"))))});
  return Rows;
}
