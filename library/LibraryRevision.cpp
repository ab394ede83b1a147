#include "library/LibraryRevision.h"

#include "core/VantorDataModule.h"
#include "platform/database.h"

qint64 LibraryRevision(TVantorDataModule* Module) {
  if (!Module) return -1;
  // SQLite counts the rows every statement of the connection changed since it opened.
  platform::RowSet Rows = Module->Database().query(QStringLiteral("SELECT total_changes()"));
  return Rows.next() ? Rows.integer(0) : -1;
}
