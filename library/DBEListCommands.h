#pragma once
// The database explorer's commands on rows of its result list, without windows: the item
// queries of the browse and recurse commands, the statement an item query runs, and the
// per-row loops that change the library (each one transaction: all rows or none).

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "library/ItemQuery.h"

namespace platform {
class Connection;
}
class TVantorDataModule;

namespace DBEListCommands {

// The full statement of an item query: the standard result row, its condition and order
// (the explorer's own order, by id, when it has none).
QString ItemQuerySql(const TItemQuery& Query);

// Tracks whose Column ("artist", "album" or "genre") equals Value; an empty value finds
// the tracks where the column is NULL or empty. An empty query for any other column.
TItemQuery BrowseQuery(const QString& Column, const QString& Value);
// Every track of a library (NodeType 0) or a volume (NodeType 1), by artist; an empty
// query for any other node type.
TItemQuery RecurseQuery(int NodeType, qint64 ID);

// Runs Step for every id inside one transaction; the first failure (an exception of Step)
// rolls every row back. AfterAll runs last inside the same transaction. False with the
// reason in Error when nothing was kept.
bool RunPerRow(platform::Connection& Db, const QList<qint64>& IDs, const std::function<void(qint64 ID)>& Step,
               QString* Error, const std::function<void()>& AfterAll = {});

// Deletes the tracks and then the mixes no track refers to any more, all or nothing.
bool DeleteTracks(TVantorDataModule& Module, const QList<qint64>& IDs, QString* Error);

// Re-reads each file into its track record (with its file information), all or nothing.
struct TRereadItem {
  qint64 ID = 0;
  QString FileName;
};
bool RereadTracks(TVantorDataModule& Module, const QList<TRereadItem>& Items, QString* Error);

// The files an item query selects, in its order: full path, track id and stored length.
struct TTrackFile {
  QString FileName;
  qint64 ID = 0;
  int Length = 0;
};
QList<TTrackFile> TrackFiles(platform::Connection& Db, const TItemQuery& Query);

}  // namespace DBEListCommands
