/*
 * Judges whether the SQLite library in use is new enough and tells the user when it is not.
 * CheckDataAccessComponents needs its steps in this order: DetectSQLiteVersion fills the shared
 * SQLiteVersionText, then SQLiteVersionProblem parses it and returns a message, whose emptiness
 * means success.
 */
#include "app/DataAccessDetect.h"

#include <QStringList>
#include <sqlite3.h>

#include "platform/dialogs.h"

QString SQLiteVersionText = QStringLiteral("UNDEFINED");

bool DetectSQLiteVersion() {
  const char* version = sqlite3_libversion();
  SQLiteVersionText = version && *version ? QString::fromLatin1(version) : QStringLiteral("UNDEFINED");
  return SQLiteVersionText != u"UNDEFINED";
}

bool ParseVersion(const QString& Text, int& Major, int& Minor, int& Release, int& Build) {
  Major = Minor = Release = Build = 0;
  const QStringList parts = Text.split(u'.');
  if (parts.size() > 4) return false;
  int numbers[4] = {0, 0, 0, 0};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    // An empty part fails, as in "3..1" or an empty text. The digit test refuses signs and spaces
    // that toInt would accept, and toInt itself reports overflow.
    bool ok = !part.isEmpty();
    for (QChar c : part) ok = ok && c >= u'0' && c <= u'9';
    if (ok) numbers[i] = part.toInt(&ok);
    if (!ok) return false;
  }
  Major = numbers[0];
  Minor = numbers[1];
  Release = numbers[2];
  Build = numbers[3];
  return true;
}

QString SQLiteVersionProblem(const QString& VersionText) {
  int major = 0, minor = 0, release = 0, build = 0;
  const bool parsed = ParseVersion(VersionText, major, minor, release, build);
  // Each lower part gets three decimal digits: 3.40.1 becomes 3040001 and passes, 3.26.0 becomes
  // 3026000 and does not. A minor or release of 1000 or more would spill into the part above, so
  // it is refused below.
  const qint64 number = qint64(major) * 1000000 + qint64(minor) * 1000 + release;
  if (parsed && minor < 1000 && release < 1000 && number >= RequiredSQLiteVersionNumber) return QString();
  return QStringLiteral(
             "The installed instance of SQLite is to old.\r\n\r\nDetected SQLite version is: %1\r\n\r\n"
             "Vantor² needs at least version %2 of SQLite to run correctly.\r\n\r\n"
             "Please install a newer SQLite library (the Debian package libsqlite3-0).")
      .arg(VersionText, QLatin1String(RequiredSQLiteVersionText));
}

bool CheckDataAccessComponents(QString& Message) {
  DetectSQLiteVersion();
  Message = SQLiteVersionProblem(SQLiteVersionText);
  if (Message.isEmpty()) return false;
  platform::dialogs().ShowMessage(Message);
  return true;
}
