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

void CreateFromScript(const QString& fileName, const QString& scriptFileName) {
  const QString script = ReadScript(scriptFileName);
  const QString building = fileName + QStringLiteral(".new");
  QFile::remove(building);  // left over by an interrupted earlier start
  try {
    platform::Connection db(building, platform::Connection::Mode::CreateNew);
    platform::Transaction t(db);
    db.executeScript(script);
    t.commit();
  } catch (...) {
    QFile::remove(building);
    throw;
  }
  if (!QFile::rename(building, fileName)) {
    QFile::remove(building);
    throw platform::DatabaseError(QStringLiteral("The database \"%1\" cannot be created").arg(fileName));
  }
}

}  // namespace

platform::Connection OpenStandardDatabase(const QString& fileName, const QString& scriptFileName) {
  if (!QFileInfo::exists(fileName)) CreateFromScript(fileName, scriptFileName);
  platform::Connection db(fileName, platform::Connection::Mode::OpenExisting);
  // Opening is lazy: reading the catalogue is what finds a file that is no database.
  db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  return db;
}
