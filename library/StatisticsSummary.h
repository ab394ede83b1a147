#pragma once
// The summary beside the statistics chart: counts of libraries and volumes, and the
// totals and averages of the tracks in the scope, as caption and value texts.
// Sizes in "Mb" count 1048576 bytes; decimals follow the user's locale.

#include <QList>
#include <QString>

#include "core/StatisticsQuery.h"

namespace platform {
class Connection;
}

struct TStatisticsSummaryRow {
  QString Caption;
  QString Value;
  bool operator==(const TStatisticsSummaryRow&) const = default;
};

// The rows for a scope (`ID` the library or volume id, bound as a parameter): the whole
// database counts its libraries and volumes, a library its volumes, a volume neither; then
// "Total files", "Total size", "Average size", "Average bitrate", "Total length" and
// "Average length". Database errors throw.
QList<TStatisticsSummaryRow> StatisticsSummaryRows(platform::Connection& Db, TStatisticsScope::Kind Scope, qint64 ID);

// Seconds as "hh:mm:ss" (hours not limited to two digits).
QString StatisticsLengthText(qint64 Seconds);
// A size in the largest unit it fills, with two decimals in the user's locale: "2.94 MB",
// "1.25 GB" (units of 1024); below one kilobyte "512 bytes".
QString StatisticsSizeText(double Bytes);
