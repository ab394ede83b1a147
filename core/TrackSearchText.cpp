#include "core/TrackSearchText.h"

#include "platform/database.h"

namespace TrackSearchText {

namespace {

const QString kView = QStringLiteral("tblSearchText");
const QString kIndex = QStringLiteral("IX_tblDetail_search_text");

// The texts of a row one after the other, each followed by a unit separator, so that bytes
// of two texts never make one character; a NULL or empty text leaves nothing (most of a
// track's eighteen are empty, and the index is read whole), and hides no other. || keeps
// every byte of a text, a NUL among them. The folder comes first: the tracks of one folder,
// added together, stand together in the index.
QString Joined() {
  QStringList order{QStringLiteral("path"), QStringLiteral("filename")};
  for (const QString& column : Columns())
    if (!order.contains(column)) order << column;
  QStringList texts;
  // Emptiness by the bytes: no comparison with a text, which would call for the column's
  // collation in every program that reads the row, and no stop at a NUL.
  for (const QString& column : order)
    texts << QStringLiteral("CASE WHEN length(CAST(%1 AS BLOB)) THEN %1 || x'1f' ELSE '' END").arg(column);
  return texts.join(QStringLiteral(" || "));
}

QString ColumnDefinition() {
  return QStringLiteral("search_text TEXT GENERATED ALWAYS AS (%1) VIRTUAL").arg(Joined());
}

// Whether tblDetail has the column as defined here (not only one of that name) and its index.
bool Present(platform::Connection& Db) {
  const QString table =
      Db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'tblDetail'")).toString();
  if (!table.contains(ColumnDefinition())) return false;
  return Db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? AND "
                                  "tbl_name = 'tblDetail'"),
                   {kIndex})
             .toInt() == 1;
}

void Add(platform::Connection& Db) {
  platform::Savepoint all(Db);
  const bool hasColumn =
      Db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_xinfo('tblDetail') WHERE name = 'search_text'"))
          .toInt() > 0;
  if (!hasColumn) Db.execute(QStringLiteral("ALTER TABLE tblDetail ADD COLUMN ") + ColumnDefinition());
  Db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON tblDetail (search_text)").arg(kIndex));
  all.release();
}

}  // namespace

const QStringList& Columns() {
  static const QStringList columns{
      QStringLiteral("artist"),     QStringLiteral("featured_artist"), QStringLiteral("title"),
      QStringLiteral("subtitle"),   QStringLiteral("remix"),           QStringLiteral("album"),
      QStringLiteral("composer"),   QStringLiteral("lyricist"),        QStringLiteral("genre"),
      QStringLiteral("mood"),       QStringLiteral("preference"),      QStringLiteral("situation"),
      QStringLiteral("tempo"),      QStringLiteral("path"),            QStringLiteral("filename"),
      QStringLiteral("org_artist"), QStringLiteral("org_title"),       QStringLiteral("org_lyricist")};
  return columns;
}

void Ensure(platform::Connection& Db, bool Writable) {
  bool present = Present(Db);
  if (!present && Writable) {
    try {
      Add(Db);
      present = Present(Db);
    } catch (const platform::DatabaseError&) {
      // The file stays as it was; the view below joins the texts itself.
    }
  }
  Db.execute(QStringLiteral("DROP VIEW IF EXISTS temp.") + kView);
  // The planner would read the whole table for the column; its index holds it, narrow.
  Db.execute(present ? QStringLiteral("CREATE TEMP VIEW %1 AS SELECT id, search_text AS t FROM main.tblDetail INDEXED BY "
                                      "%2")
                           .arg(kView, kIndex)
                     : QStringLiteral("CREATE TEMP VIEW %1 AS SELECT id, %2 AS t FROM main.tblDetail")
                           .arg(kView, Joined()));
}

QString CandidateQuery() { return QStringLiteral("SELECT id FROM %1 WHERE like_within(?, '\\', t)").arg(kView); }

}  // namespace TrackSearchText
