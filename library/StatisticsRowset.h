#pragma once
// The distribution behind the statistics chart: how often each value of one track column
// occurs in a scope of the library (the whole database, one library or one volume), and
// the rowset file "~xmlstat.xml" that carries it to the chart.
//
// Values are grouped on their normalised label (lower case, first character upper case;
// an empty value, NULL, and a year 0 are the one group "[None]") in a hash, so equal labels
// form one group whatever order or letter case the rows come in.
//
// The rowset is the persisted-recordset XML of a two-column table (label, num) in
// ISO-8859-1 bytes: characters above U+00FF are character references, and characters that
// XML cannot carry at all become U+FFFD, so that every XML reader accepts the file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace platform {
class Connection;
}

struct TStatisticsGroup {
  QString Label;
  qint64 Num = 0;
  bool operator==(const TStatisticsGroup&) const = default;
};
using TStatisticsGroups = QList<TStatisticsGroup>;

// The label of the group "without a value".
QString StatisticsNoneLabel();  // "[None]"

// The group label of one value of `Column`: the value as written, "[None]" for an empty
// one (and a year 0).
QString StatisticsLabel(const QString& Value, const QString& Column);

// Counts the groups of `Column` over the rows of the scope that `FieldQueryFormat` names
// (one of the three formats of core/StatisticsQuery.h), `ScopeID` the library or volume id
// bound as a parameter. Values that differ in letter case only count as one group, labelled
// with its most frequent spelling. The groups come in the order of their first row. std::nullopt for
// a column outside the field list or an unknown format; database errors throw.
std::optional<TStatisticsGroups> CountStatisticsGroups(platform::Connection& Db, const QString& FieldQueryFormat,
                                                       const QString& Column, qint64 ScopeID);

// The rowset file's bytes, and the file read back (std::nullopt when it is not a rowset).
QByteArray StatisticsRowsetBytes(const TStatisticsGroups& Groups);
std::optional<TStatisticsGroups> ReadStatisticsRowset(const QString& FileName);

// Orders the groups by their counts or by their labels (labels that are whole numbers by
// their value, other labels without regard to case); ties keep their order.
void SortStatisticsGroups(TStatisticsGroups& Groups, bool OnValues, bool Ascending);
