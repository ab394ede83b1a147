/*
 * Opens the program's main database and returns the connection to the caller. A missing file is
 * first built by CreateFromScript, and then both cases go through the same opening and the same
 * check, so a freshly built file must also hold the required tables. Every check runs on the open
 * connection before the caller gets it, and a failed one leaves as an exception that names the
 * file.
 */
#include "core/StandardDatabaseFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString ReadScript(const QString& scriptFileName) {
  QFile script(scriptFileName);
  if (!script.open(QIODevice::ReadOnly))
    throw platform::DatabaseError(QStringLiteral("The database script \"%1\" cannot be read: %2")
                                      .arg(scriptFileName, script.errorString()));
  return QString::fromUtf8(script.readAll());
}

// The script is read before the disk is touched, so an unreadable script changes nothing there.
void CreateFromScript(const QString& fileName, const QString& scriptFileName) {
  const QString script = ReadScript(scriptFileName);
  const QString building = fileName + QStringLiteral(".new");
  QFile::remove(building);  // left over by an interrupted earlier start
  // The transaction and the connection live only inside this block. Their destructors have run
  // before the file is renamed below or removed in the handler.
  try {
    platform::Connection db(building, platform::Connection::Mode::CreateNew);
    platform::Transaction t(db);
    db.executeScript(script);
    t.commit();
  } catch (...) {
    QFile::remove(building);
    throw;
  }
  // QFile::rename does not overwrite. If a file with the final name has appeared meanwhile, it
  // stays as it is, the new one is removed and the call throws.
  if (!QFile::rename(building, fileName)) {
    QFile::remove(building);
    throw platform::DatabaseError(QStringLiteral("The database \"%1\" cannot be created").arg(fileName));
  }
}

// The columns the program reads and writes in the tables it adds itself.
void CheckColumns(platform::Connection& db, const QString& fileName, const QString& table, const QStringList& columns) {
  // A missing table passes here; only CheckOwnDatabase's list of required tables makes a table
  // compulsory.
  if (!db.tableExists(table)) return;
  for (const QString& column : columns)
    if (!db.columnExists(table, column))
      throw platform::DatabaseError(
          QStringLiteral("%1 is not a Vantor2 database: its table %2 has no column %3").arg(fileName, table, column));
}

void CheckOwnDatabase(platform::Connection& db, const QString& fileName, const QStringList& requiredTables) {
  for (const QString& table : requiredTables)
    if (!db.tableExists(table))
      throw platform::DatabaseError(
          QStringLiteral("%1 is not a Vantor2 database: it has no table %2").arg(fileName, table));
  CheckColumns(db, fileName, QStringLiteral("tblVersion"), {QStringLiteral("version")});
  CheckColumns(db, fileName, QStringLiteral("tblPlaylists"),
               {QStringLiteral("playlist_id"), QStringLiteral("DisplayName"), QStringLiteral("Comment"),
                QStringLiteral("CreateDate"), QStringLiteral("PictureFile"), QStringLiteral("Contents")});
  CheckColumns(db, fileName, QStringLiteral("tblPlaylistEntries"),
               {QStringLiteral("entry_id"), QStringLiteral("playlist_id"), QStringLiteral("OrderKey"),
                QStringLiteral("FileName"), QStringLiteral("Length"), QStringLiteral("Title")});
}

}  // namespace

platform::Connection OpenStandardDatabase(const QString& fileName, const QString& scriptFileName,
                                          const QStringList& requiredTables) {
  if (!QFileInfo::exists(fileName)) CreateFromScript(fileName, scriptFileName);
  platform::Connection db(fileName, platform::Connection::Mode::OpenExisting);
  CheckOwnDatabase(db, fileName, requiredTables);
  return db;
}

QString DatabaseConnectFailedText(const QString& Which) {
  return QStringLiteral(
             "FATAL ERROR: Could not connect to the Database.\rMessage: %1.\r\rVantor2 will now close down. If you have "
             "some application open\rthat accesses Vantor2 database, close it down and try to start Vantor2 again.")
      .arg(Which);
}
