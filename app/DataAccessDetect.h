#pragma once
// The start-up check of the database engine: the SQLite library the program runs with
// must be at least the version whose statements the database layer uses (VACUUM INTO
// arrived in 3.27.0). It is linked, so it is always present; only its age is checked.

#include <QString>

// What the program needs, as a number in SQLite's own encoding and as a text.
inline constexpr int RequiredSQLiteVersionNumber = 3027000;
inline constexpr char RequiredSQLiteVersionText[] = "3.27.0";

// The version text of the SQLite library found, "UNDEFINED" until DetectSQLiteVersion ran.
extern QString SQLiteVersionText;

// Reads the run-time library's version into SQLiteVersionText; true when one was read.
bool DetectSQLiteVersion();

// Splits a dotted version text such as "3.40.1" or "4.5": the parts that are not given
// are 0. False, with all four numbers 0, when the text has a part that is not a decimal
// number, so such a version never passes for a new enough one.
bool ParseVersion(const QString& Text, int& Major, int& Minor, int& Release, int& Build);

// The message for a library of version VersionText, or an empty text when it is new enough.
QString SQLiteVersionProblem(const QString& VersionText);

// True when the database engine is too old (the user has been told, and Message holds the
// text shown); false when it is usable.
bool CheckDataAccessComponents(QString& Message);
