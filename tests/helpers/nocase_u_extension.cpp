// A loadable SQLite extension with the program's text functions, so that the sqlite3 shell
// (".load") and other clients can check and query files that use the NOCASE_U collation.
#include <sqlite3.h>

#include "platform/database.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_nocaseu_init(sqlite3* db, char**, const void*) {
  return platform::registerTextFunctions(db);
}
