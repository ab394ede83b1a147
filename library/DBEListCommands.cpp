/*
 * Builds the SQL of item queries and changes track rows as one unit. BrowseQuery and RecurseQuery
 * give a condition with ? marks and, beside it, the values; ItemQuerySql makes the full statement
 * from that, and TrackFiles runs it with the values bound. DeleteTracks and RereadTracks hand a
 * step to RunPerRow, which undoes the whole run when one step fails and reports the exception as
 * false with a message.
 */
#include "library/DBEListCommands.h"

#include <stdexcept>

#include "core/VantorDataModule.h"
#include "library/KZRDBEContainer.h"
#include "platform/database.h"

namespace DBEListCommands {

QString ItemQuerySql(const TItemQuery& Query) {
  QString Sql = Query.SubTrackSearch ? TKZRDBEContainer::SubTrackSearchQuery() : TKZRDBEContainer::StandardRowQuery();
  if (!Query.Condition.isEmpty()) Sql += QStringLiteral(" WHERE ") + Query.Condition;
  const QString Order = !Query.OrderBy.isEmpty()    ? Query.OrderBy
                        : Query.SubTrackSearch ? QStringLiteral("tblMix.mix_id")
                                               : QStringLiteral("tblDetail.id");
  return Sql + QStringLiteral(" ORDER BY ") + Order;
}

TItemQuery BrowseQuery(const QString& Column, const QString& Value) {
  // Only the three browse columns are ever written into the condition.
  static const QStringList Columns{QStringLiteral("artist"), QStringLiteral("album"), QStringLiteral("genre")};
  // A column name cannot be bound to a ? mark, hence this check. The query returned here has no
  // condition, so ItemQuerySql would select every track for it.
  if (!Columns.contains(Column)) return {};
  TItemQuery Query;
  const QString Qualified = QStringLiteral("tblDetail.") + Column;
  if (Value.isEmpty()) {
    // In SQL a NULL never equals '', so both are tested; the brackets keep the OR together when
    // the condition is combined with another.
    Query.Condition = QStringLiteral("(%1 IS NULL OR %1 = '')").arg(Qualified);
  } else {
    Query.Condition = Qualified + QStringLiteral(" = ?");
    Query.Values = {Value};
  }
  return Query;
}

TItemQuery RecurseQuery(int NodeType, qint64 ID) {
  TItemQuery Query;
  if (NodeType == 0)
    Query.Condition = QStringLiteral("tblCollections.collection_id = ?");
  else if (NodeType == 1)
    Query.Condition = QStringLiteral("tblDetail.alias_id = ?");
  else
    return {};
  Query.Values = {ID};
  Query.OrderBy = QStringLiteral("tblDetail.artist");
  return Query;
}

bool RunPerRow(platform::Connection& Db, const QList<qint64>& IDs, const std::function<void(qint64 ID)>& Step,
               QString* Error, const std::function<void()>& AfterAll) {
  try {
    // A savepoint, so that the loop also nests in a caller's transaction.
    platform::Savepoint All(Db);
    for (const qint64 ID : IDs) Step(ID);
    if (AfterAll) AfterAll();
    // An exception skips this release, and the savepoint then undoes the steps already made: if
    // the third of five ids fails, the first two rows come back as well.
    All.release();
    return true;
  } catch (const platform::DatabaseError& e) {
    if (Error) *Error = e.message();
  } catch (const std::exception& e) {
    if (Error) *Error = QString::fromUtf8(e.what());
  }
  return false;
}

bool DeleteTracks(TVantorDataModule& Module, const QList<qint64>& IDs, QString* Error) {
  platform::Connection& Db = Module.Database();
  // The orphan mixes go in the same savepoint: a failure keeps every row and every mix.
  return RunPerRow(
      Db, IDs,
      [&Db](qint64 ID) {
        // An id listed twice fails here the second time, because its row is already gone, and the
        // whole deletion is undone.
        if (Db.execute(QStringLiteral("DELETE FROM tblDetail WHERE id = ?"), {ID}) != 1)
          throw platform::DatabaseError(QStringLiteral("No track record has the id %1").arg(ID));
      },
      Error, [&Module] { Module.DeleteOrphanMixes(); });
}

bool RereadTracks(TVantorDataModule& Module, const QList<TRereadItem>& Items, QString* Error) {
  // RunPerRow passes a single number to the step, so the position in Items is used instead of the
  // id: it leads to the file name too.
  QList<qint64> Indexes;
  for (int I = 0; I < Items.size(); ++I) Indexes << I;
  return RunPerRow(Module.Database(), Indexes, [&](qint64 I) {
    const TRereadItem& Item = Items[int(I)];
    Module.UpdateRecordFromFile(Item.ID, Item.FileName, true);
  }, Error);
}

QList<TTrackFile> TrackFiles(platform::Connection& Db, const TItemQuery& Query) {
  platform::Command Command = Db.prepare(ItemQuerySql(Query));
  for (qsizetype I = 0; I < Query.Values.size(); ++I) Command.bind(int(I + 1), Query.Values[I]);
  platform::RowSet Row = Command.query();
  QList<TTrackFile> Files;
  while (Row.next()) {
    QString Folder = Row.text(QStringLiteral("path"));
    // An empty path gets no slash, which would turn the bare file name into a path from the root.
    if (!Folder.isEmpty() && !Folder.endsWith(u'/')) Folder += u'/';
    Files.append({Folder + Row.text(QStringLiteral("filename")), Row.integer(QStringLiteral("id")),
                  int(Row.integer(QStringLiteral("songlength")))});
  }
  return Files;
}

}  // namespace DBEListCommands
