#pragma once
// Opening the standard database file. A file that exists is opened as it is, never
// created; a missing one is built from the shipped schema-and-seed script into a sibling
// file that takes the final name only once the whole script has run, so an interrupted
// first start never leaves a half-made database behind.

#include <QString>

#include "platform/database.h"

// Throws platform::DatabaseError when the file cannot be opened or created, or is no
// database at all.
platform::Connection OpenStandardDatabase(const QString& fileName, const QString& scriptFileName);
