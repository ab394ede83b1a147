#pragma once
// Opening the standard database file. A file that exists is opened as it is, never
// created; a missing one is built from the shipped schema-and-seed script into a sibling
// file that takes the final name only once the whole script has run, so an interrupted
// first start never leaves a half-made database behind.

#include <QString>
#include <QStringList>

#include "platform/database.h"

// Before anything is written, the file must be the program's own: it must hold every
// table of `requiredTables` (the tables the installation ships), and a version, playlists
// or playlist entries table it has must have the program's columns. An empty file, another
// application's database or a damaged one is refused untouched.
//
// Throws platform::DatabaseError, naming the file and the reason, when the file cannot be
// opened or created, is no database at all, or is not the program's own.
platform::Connection OpenStandardDatabase(const QString& fileName, const QString& scriptFileName,
                                          const QStringList& requiredTables);

// The message that ends the program when a database cannot be opened; Which names the
// database in parentheses, e.g. "(Main Database)".
QString DatabaseConnectFailedText(const QString& Which);
